#pragma once
// What an engine routine has to tell the user besides its result: its
// messages in the order a window shows them, each with its kind. The
// routine fills them and shows nothing; the window that started the step
// shows them (core/windows/ukaz.h). A routine with a single reason to give
// returns it as a text instead.
//
// A long run that must tell things while it runs and ask on its way (an
// import that meets a document it received before) tells them to an
// Ohlasovna at their moment; the window layer's one shows each in a box.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/prubeh.h"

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

class Ohlasovna {
 public:
  virtual ~Ohlasovna() = default;
  virtual void zprava(Zpravy::Druh druh, const QString& text) = 0;
  // A question with Yes and No, No the default; true for Yes.
  virtual bool otazka(const QString& text) = 0;
  // The progress display of the run (none: no display) and the hourglass
  // while a part of it works (none: no hourglass); each lasts as long as
  // what it gives.
  virtual std::unique_ptr<prubeh::Ukazatel> prubeh(const QString& text) { return nullptr; }
  virtual std::shared_ptr<void> cekani() { return nullptr; }

  void informace(const QString& text) { zprava(Zpravy::Druh::Informace, text); }
  void varovani(const QString& text) { zprava(Zpravy::Druh::Varovani, text); }
  void chyba(const QString& text) { zprava(Zpravy::Druh::Chyba, text); }
};

// An Ohlasovna that keeps the messages and answers every question with
// its default, No: a run without windows (the store check, the engine's
// tests).
class SberZprav : public Ohlasovna {
 public:
  void zprava(Zpravy::Druh druh, const QString& text) override { zpravy.pridej(druh, text); }
  bool otazka(const QString& text) override {
    otazky << text;
    return false;
  }
  Zpravy zpravy;
  QStringList otazky;
};
