#pragma once
// The lines of a stocktaking document as its line editor reaches them: the
// document finds and creates them, the editor shows and changes one.

#include <QString>
#include <functional>

class TRadkyInventury {
 public:
  // The document's number (HLA_DO1).
  virtual QString Cislo() const = 0;
  // The card's line of the document: true with ffInvePol standing on it.
  virtual bool NajdiRadek(const QString& karta) = 0;
  // Creates the document's line of the card on which ffSortiment stands,
  // with its variant states, in one transaction with the header; a failure
  // is shown. True with ffInvePol on the new line.
  virtual bool ZalozRadek() = 0;

 protected:
  ~TRadkyInventury() = default;
};

// The lines of the document whose header stands on ffInveHlav, over
// ffInvePol as its window restricted them. A card's line is found only
// once the document has its number (novy false); after a new line, stored
// or not, poZmene lets the window read its grid again.
class RadkyDokladuInventury final : public TRadkyInventury {
 public:
  RadkyDokladuInventury(const bool& novy, std::function<void()> poZmene);
  QString Cislo() const override;
  bool NajdiRadek(const QString& karta) override;
  bool ZalozRadek() override;

 private:
  const bool& novy_;
  std::function<void()> poZmene_;
};
