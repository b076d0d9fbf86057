/*
 * Lets the user type a document's note in a small memo and stores it as rows of the notes table,
 * one row per line. EditPoznamkyDokladu reads the rows, hands them to the dialog, and takes back
 * the text broken into lines by breakLines. It then reads the rows again and writes only if they
 * still match what was shown; otherwise it starts over with a new dialog. The memo limits the
 * length of the whole note, breakLines that of a line.
 */
#include "core/windows/poznamky.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <exception>
#include <optional>

#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/table.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace {

// A plain-text memo that holds at most max characters.
class PoznamkyMemo : public QTextEdit {
 public:
  // The wrap column equals the length of a stored line, so the memo looks much like the result.
  // This wrapping is display only and puts no breaks into the text; breakLines makes the real
  // ones.
  PoznamkyMemo(int max, QWidget* parent) : QTextEdit(parent), max_(max) {
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::FixedColumnWidth);
    setLineWrapColumnOrWidth(TPoznamkyDokladu::kDelkaRadku);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  }
  std::function<void()> beforeEnter;

 protected:
  // Characters that may still be inserted. Selected text counts as free because the insertion
  // replaces it: with 298 of 300 used and 5 selected, the room is 7.
  int room() const {
    return max_ - int(toPlainText().size()) + int(textCursor().selectedText().size());
  }
  void keyPressEvent(QKeyEvent* e) override {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const QString t = e->text();
    // Enter is tested separately because its text is a control character, not a printable one.
    // Keys such as Backspace or Ctrl+V do not count as inserting, so they still work when the memo
    // is full; pasted text is cut in insertFromMimeData.
    const bool inserts = enter || (!t.isEmpty() && t.at(0).isPrint());
    if (inserts && room() < (enter ? 1 : int(t.size()))) {
      e->accept();
      return;
    }
    // Called before the break goes in, so the count shown covers the text as it was when Enter was
    // pressed.
    if (enter && beforeEnter) beforeEnter();
    QTextEdit::keyPressEvent(e);
  }
  // Pasting and dropping bypass keyPressEvent, so the limit is applied again here, by cutting the
  // text rather than refusing it. CRLF is reduced first, so that a line break costs one character,
  // as it does when typed.
  void insertFromMimeData(const QMimeData* source) override {
    if (!source->hasText()) return;
    const int r = room();
    if (r <= 0) return;
    QString t = source->text();
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    textCursor().insertText(t.left(r));
  }

 private:
  int max_;
};

}  // namespace

TPoznamkyDokladu::TPoznamkyDokladu(QWidget* parent) : ui::Form(parent) {
  setWindowTitle(QString::fromUtf8("Poznámky k dokladu"));
  auto* memo = new PoznamkyMemo(kMaxZnaku, this);
  memo->beforeEnter = [this] { showLineCount(); };
  Memo = memo;
  QFont mono(QStringLiteral("Liberation Mono"));
  mono.setStyleHint(QFont::Monospace);
  Memo->setFont(mono);

  auto* hint = new QLabel(QString::fromUtf8("Ukončení zápisu CTRL END"), this);
  auto* count = new QLabel(QString::fromUtf8("Počet řádků  poznámky"), this);
  Label3 = new QLabel(QStringLiteral("0"), this);
  ZapisButton = new QPushButton(QString::fromUtf8("Zapiš"), this);
  StornoButton = new QPushButton(QStringLiteral("Storno"), this);
  ZapisButton->setAutoDefault(false);
  StornoButton->setAutoDefault(false);
  connect(ZapisButton, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
  connect(StornoButton, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });

  auto* lay = new QGridLayout(this);
  lay->addWidget(Memo, 0, 0, 1, 5);
  lay->addWidget(hint, 1, 0);
  lay->addWidget(count, 1, 1);
  lay->addWidget(Label3, 1, 2);
  lay->addWidget(ZapisButton, 1, 3);
  lay->addWidget(StornoButton, 1, 4);
  lay->setColumnStretch(0, 1);

  // The window sees Ctrl+End before the memo: the end of typing.
  addKey(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { StornoButton->setFocus(); });
  addKey(QKeySequence(Qt::Key_Escape), [this] { setModalResult(ui::mrCancel); });
  resize(640, 260);
}

// Each paragraph is broken by itself, so the breaks the user typed are kept. Blanks at the start
// of a paragraph and empty paragraphs in the middle stay as they are.
QStringList TPoznamkyDokladu::breakLines(const QString& text) {
  QStringList out;
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QStringList paras = t.split(QLatin1Char('\n'));
  // Only one empty tail is dropped: "a" with one break after it gives one line, with two breaks it
  // gives "a" and an empty line. Splitting an empty text gives a single empty paragraph, so this
  // also makes an empty memo yield no line.
  if (!paras.isEmpty() && paras.last().isEmpty()) paras.removeLast();  // a closing line break
  for (QString p : paras) {
    if (p.size() <= kDelkaRadku) {
      out << p;
      continue;
    }
    while (p.size() > kDelkaRadku) {
      // The search runs backwards from index 75, so a blank just behind a full line of 75
      // characters is found too. With no blank, or one only at index 0, the cut is made at 75 in
      // the middle of the word; cutting at 0 would never shorten p.
      int cut = int(p.lastIndexOf(QLatin1Char(' '), kDelkaRadku));
      if (cut <= 0) cut = kDelkaRadku;
      out << p.left(cut);
      // The blank at the cut is dropped, any other character is kept. With 80 characters and the
      // last usable blank at index 70, the lines have 70 and 9 characters; 160 characters without
      // a blank give 75, 75 and 10. The loop condition guarantees that index cut exists.
      p = p.mid(p.at(cut) == u' ' ? cut + 1 : cut);
    }
    out << p;
  }
  return out;
}

QStringList TPoznamkyDokladu::lines() const { return breakLines(Memo->toPlainText()); }

void TPoznamkyDokladu::setLines(const QStringList& lines) {
  Memo->setPlainText(lines.join(QLatin1Char('\n')).left(kMaxZnaku));
  showLineCount();
}

void TPoznamkyDokladu::showLineCount() { Label3->setText(QString::number(lines().size())); }

void TPoznamkyDokladu::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // Show events from the window system, such as a restore after minimising, must not move the
  // cursor away from where the user was typing.
  if (e->spontaneous()) return;
  Memo->setFocus(Qt::ActiveWindowFocusReason);
  QTextCursor c = Memo->textCursor();
  c.movePosition(QTextCursor::Start);
  Memo->setTextCursor(c);
  showLineCount();
}

bool EditPoznamkyDokladu(db::Dataset& poz, const QString& doklad, QWidget* parent) {
  const QString dok = doklad.trimmed();
  try {
    db::TableState saved(poz);
    if (!poz.active() && !poz.open()) {
      ui::Messages::error(poz.lastError());
      return false;
    }
    // findKey looks up the document number through this index, and the loops below rely on the
    // rows of one document following each other in it.
    poz.setIndex(QStringLiteral("DO1"));
    const int fDok = poz.fieldIndex(QStringLiteral("POZ_DOK"));
    const int fTex = poz.fieldIndex(QStringLiteral("POZ_TEX"));
    // A missing column stops the routine before the window opens, so nothing is typed in vain.
    if (fDok < 0 || fTex < 0) throw db::Error(QStringLiteral("POZ_DOK, POZ_TEX"));
    auto onDocument = [&] { return !poz.eof() && poz.value(fDok).toString() == dok; };

    // The lines are stored together; when another station changed one of
    // them meanwhile, nothing is stored and the window opens again on the
    // lines as stored.
    for (;;) {
      QStringList stored;
      if (poz.findKey({dok})) {
        while (onDocument()) {
          stored << poz.value(fTex).toString();
          poz.next();
        }
      }
      // k is the number of rows shown, m below the number of lines to store; the two decide which
      // rows are rewritten, emptied or appended.
      const int k = int(stored.size());

      TPoznamkyDokladu dlg(parent);
      dlg.setLines(stored);
      const int result = ui::Modal::run(dlg);
      if (result != ui::mrOk) {
        QCoreApplication::processEvents();
        return false;
      }
      const QStringList lines = dlg.lines();
      const int m = int(lines.size());

      // Only a db::Table has a database to run a transaction on. Any other dataset is written row
      // by row without one, and tx stays empty.
      auto* table = dynamic_cast<db::Table*>(&poz);
      std::optional<db::Transaction> tx;
      if (table) {
        tx.emplace(table->database());
        if (!tx->ok()) throw db::Error(table->database().lastError());
      }
      // The lines as they are now, under the writer lock: those shown, or
      // another station changed the note meanwhile.
      QStringList now;
      if (poz.findKey({dok}))
        for (; onDocument(); poz.next()) now << poz.value(fTex).toString();
      // The whole lists are compared, so a row added, removed or moved elsewhere counts as a
      // change just like an altered text.
      bool changed = now != stored;
      int j = 0;
      // Reading the rows again has left the cursor behind the last one, so the first row must be
      // found anew.
      if (!changed && k > 0 && poz.findKey({dok})) {
        for (; j < k && onDocument(); ++j) {
          poz.edit();
          poz.setValue(fTex, j < m ? lines.at(j) : QString());
          if (!poz.post()) {
            // A refusal because of another station leads to a new round with fresh rows; any other
            // failure ends the routine through the handlers below.
            if (!ui::refusedAsChangedElsewhere(poz)) throw db::Error(poz.lastError());
            changed = true;
            break;
          }
          poz.next();
        }
      }
      for (; !changed && j < m; ++j) {
        poz.append();
        poz.setValue(fDok, dok);
        poz.setValue(fTex, lines.at(j));
        if (!poz.post()) throw db::Error(poz.lastError());
      }
      if (changed) {
        tx.reset();  // rolled back
        // A refused post leaves the row in edit state, which must end before the rows are read
        // again. The next round builds a new dialog from the stored rows, so the text typed in
        // this one is not carried over.
        if (poz.state() != db::Dataset::State::Browse) poz.cancel();
        ui::Messages::warning(ui::changedElsewhereText());
        continue;
      }
      if (tx && !tx->commit()) throw db::Error(table->database().lastError());
      QCoreApplication::processEvents();
      return true;
    }
  } catch (const db::Error& e) {
    // The transaction was local to the try block, so it has already been dropped without a commit
    // when this handler runs; only the pending row edit remains to be ended.
    if (poz.state() == db::Dataset::State::Edit || poz.state() == db::Dataset::State::Insert)
      poz.cancel();
    ui::Messages::error(e.message());
  } catch (const std::exception& e) {
    if (poz.state() == db::Dataset::State::Edit || poz.state() == db::Dataset::State::Insert)
      poz.cancel();
    ui::Messages::error(db::reasonOf(e));
  }
  return false;
}

bool GetPoznamky(TData& data, const QString& doklad) {
  return EditPoznamkyDokladu(data.ffPoznamky, doklad);
}
