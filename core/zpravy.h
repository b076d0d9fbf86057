#pragma once
// What an engine routine has to tell the user besides its result: its
// messages in the order a window shows them, each with its kind. The
// routine fills them and shows nothing; the window that started the step
// shows them (core/windows/ukaz.h). A routine with a single reason to give
// returns it as a text instead.

#include <QList>
#include <QString>
#include <QStringList>

class Zpravy {
 public:
  enum class Druh { Informace, Varovani, Chyba };
  struct Zprava {
    Druh druh;
    QString text;
  };

  void informace(const QString& text) { pridej(Druh::Informace, text); }
  void varovani(const QString& text) { pridej(Druh::Varovani, text); }
  void chyba(const QString& text) { pridej(Druh::Chyba, text); }
  // An empty text adds nothing.
  void pridej(Druh druh, const QString& text) {
    if (!text.isEmpty()) zpravy_.append({druh, text});
  }
  void pridej(const Zpravy& dalsi) { zpravy_ += dalsi.zpravy_; }

  const QList<Zprava>& vse() const { return zpravy_; }
  bool isEmpty() const { return zpravy_.isEmpty(); }
  QStringList texty() const {
    QStringList t;
    for (const Zprava& z : zpravy_) t << z.text;
    return t;
  }
  void clear() { zpravy_.clear(); }

 private:
  QList<Zprava> zpravy_;
};

// Adds the message when the caller asked for the messages (zpravy given).
inline void Ohlas(Zpravy* zpravy, Zpravy::Druh druh, const QString& text) {
  if (zpravy) zpravy->pridej(druh, text);
}
