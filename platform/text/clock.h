#pragma once
// The run's clock. Every "today" and "now" of the system is read here, so
// that tests can fix the moment.

#include <QDate>
#include <QDateTime>

namespace text {

class Clock {
 public:
  static QDate today();
  static QDateTime now();  // local time
  // Freezes the clock at the moment given (until reset()).
  static void setFixed(const QDateTime& moment);
  static void setFixed(const QDate& day);  // that day at 12:00:00
  static void reset();
  static bool isFixed();
};

}  // namespace text
