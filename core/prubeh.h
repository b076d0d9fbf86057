#pragma once
// Progress of a long run, which the window layer draws: the engine makes a
// display when a part of the run begins, tells it how much is done after
// each unit, and lets it go when the part ends. Without a display maker the
// run draws nothing (the store check, the tests of the engine).

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace prubeh {

class Ukazatel {
 public:
  virtual ~Ukazatel() = default;
  // hotovo of celkem units are done.
  virtual void krok(qint64 hotovo, qint64 celkem) = 0;
};

// A display with its caption, its label and the text beside the label.
using Tovarna = std::function<std::unique_ptr<Ukazatel>(
    const QString& titulek, const QString& popis, const QString& text)>;

// The display that tovarna makes, or none.
inline std::unique_ptr<Ukazatel> Zacni(const Tovarna& tovarna, const QString& titulek,
                                       const QString& popis, const QString& text) {
  return tovarna ? tovarna(titulek, popis, text) : nullptr;
}

}  // namespace prubeh
