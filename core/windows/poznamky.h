#pragma once
// The notes of a document: the dialog in which they are typed
// ("Poznámky k dokladu") and the routine that edits the note rows of one
// document in the notes table (POZ_DOK document number, POZ_TEX one line,
// index "DO1").

#include <QStringList>

#include "platform/ui/form.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace db {
class Dataset;
}

class TPoznamkyDokladu : public ui::Form {
  Q_OBJECT
 public:
  static constexpr int kMaxZnaku = 300;    // the whole note
  static constexpr int kDelkaRadku = 75;   // one stored line

  explicit TPoznamkyDokladu(QWidget* parent = nullptr);

  QTextEdit* Memo = nullptr;
  QLabel* Label3 = nullptr;  // number of lines
  QPushButton* ZapisButton = nullptr;
  QPushButton* StornoButton = nullptr;

  // Puts the lines into the memo (cut to the memo's capacity).
  void setLines(const QStringList& lines);
  // The memo's text as stored lines: each paragraph broken into lines of at
  // most kDelkaRadku characters, at a blank where there is one. An empty
  // memo has no line.
  QStringList lines() const;
  static QStringList breakLines(const QString& text);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void showLineCount();
};

// Edits the notes of doklad (trimmed) in the dialog. The table is borrowed:
// its state is put back at the end. On OK the first rows of the document
// take the lines in order (rows beyond the lines keep an empty text; no row
// is deleted) and further lines are appended. Returns true when stored,
// false on Cancel or when storing failed (with a message).
bool EditPoznamkyDokladu(db::Dataset& poz, const QString& doklad, QWidget* parent = nullptr);

class TData;
// The notes of doklad in the notes table of the module (ffPoznamky).
bool GetPoznamky(TData& data, const QString& doklad);
