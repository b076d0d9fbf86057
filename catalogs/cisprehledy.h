#pragma once
// The small shared code lists and their pickers: price lists, payment and
// transport forms, customer types, quantity-discount types, issue types,
// internal branches and item groups (the picker of the group discounts).
// Each window shows its table of TData as the opener opened and
// positioned it; after OK the table stands on the chosen row.

#include "catalogs/picker.h"

class QPushButton;

// CEN0000: code, name and the type of the price list. Always picks.
class TCenikyPrehled : public TPicker {
  Q_OBJECT
 public:
  explicit TCenikyPrehled(QWidget* parent = nullptr);
};

// FUH0000. Always picks.
class TPrehledFormaUhrady : public TPicker {
  Q_OBJECT
 public:
  explicit TPrehledFormaUhrady(QWidget* parent = nullptr);
};

// FDO0000. Always picks.
class TPrehledFormaDopravy : public TPicker {
  Q_OBJECT
 public:
  explicit TPrehledFormaDopravy(QWidget* parent = nullptr);
};

// The customer type lists: pick while Vyber is set; the main menu opens
// them for browsing. The types are not edited here: "F2 Nový" and
// "F4 Oprava" do nothing.
class TPrehledTypu : public TPicker {
  Q_OBJECT
 public:
  QPushButton* ButtonNovy = nullptr;
  QPushButton* ButtonOprava = nullptr;

 protected:
  TPrehledTypu(db::Dataset& tabulka, const QString& kod, const QString& nazev, QWidget* parent);
};

// ESK0000.
class TPrehledTypOdb : public TPrehledTypu {
  Q_OBJECT
 public:
  explicit TPrehledTypOdb(QWidget* parent = nullptr);
};

// ESL0000, as the customer types.
class TPrehledTypSlevOdb : public TPrehledTypu {
  Q_OBJECT
 public:
  explicit TPrehledTypSlevOdb(QWidget* parent = nullptr);
};

// TYP0000 (the openers filter it by TYP_SEL). Picks while Vyber is set.
class TTypVydeje : public TPicker {
  Q_OBJECT
 public:
  explicit TTypVydeje(QWidget* parent = nullptr);
};

// ORG0000: code, name, town, street, post code. Picks while Vyber is set.
class TPrehledPobocek : public TPicker {
  Q_OBJECT
 public:
  explicit TPrehledPobocek(QWidget* parent = nullptr);
};

// SSK0000: code and name of the item groups. Always picks.
class TPrehledSkupSor : public TPicker {
  Q_OBJECT
 public:
  explicit TPrehledSkupSor(QWidget* parent = nullptr);
};
