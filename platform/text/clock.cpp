/*
 * Gives the current moment from the system clock, or one shared fixed moment while a valid one is
 * set. A mutex guards that moment, so threads can read it while another changes it.
 */
#include "platform/text/clock.h"

#include <QTime>
#include <mutex>

namespace text {
namespace {
std::mutex mtx;
QDateTime fixedMoment;
}  // namespace

QDateTime Clock::now() {
  std::lock_guard lock(mtx);
  return fixedMoment.isValid() ? fixedMoment : QDateTime::currentDateTime();
}
QDate Clock::today() { return now().date(); }
void Clock::setFixed(const QDateTime& moment) {
  std::lock_guard lock(mtx);
  fixedMoment = moment;
}
void Clock::setFixed(const QDate& day) { setFixed(QDateTime(day, QTime(12, 0, 0))); }
void Clock::reset() {
  std::lock_guard lock(mtx);
  fixedMoment = QDateTime();
}
bool Clock::isFixed() {
  std::lock_guard lock(mtx);
  return fixedMoment.isValid();
}

}  // namespace text
