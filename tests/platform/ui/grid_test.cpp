#include "platform/ui/grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <memory>

#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/navigator.h"
#include "tests/support/ztracenatabulka.h"

namespace {

db::TableDef linesDef() {
  return db::TableBuilder("DOK")
      .fixed("DOK")
      .text("DOK_KAV", 6, "Karta")
      .text("DOK_NAZ", 40, "Název")
      .flt("DOK_PC1", "Cena", "#,##0.00")
      .text("DOK_POM", 5, "Pom")
      .hidden()
      .index("KAV", {"DOK_KAV"});
}

// The store in folder opened with its items: card and name, by card.
void openItems(db::Database& store, const QString& folder) {
  store.declare(db::TableBuilder("ITM")
                    .perFirm("Itm")
                    .text("ITM_KAV", 6, "Karta")
                    .text("ITM_NAC", 30, "Název")
                    .index("KAV", {"ITM_KAV"}, true));
  db::ConnectionSpec spec;
  spec.folder = folder;
  spec.schema = db::ConnectionSpec::Schema::Create;
  ASSERT_TRUE(store.open(spec)) << store.lastError().toStdString();
}

// n items "000000", "000001", ... named "Položka 0", ... in one transaction.
void fillItems(db::Database& store, int n) {
  db::Table t(store, "ITM");
  ASSERT_TRUE(t.open());
  ASSERT_TRUE(store.startTransaction());
  for (int i = 0; i < n; ++i) {
    t.append();
    t["ITM_KAV"] = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
    t["ITM_NAC"] = QStringLiteral("Položka %1").arg(i);
    ASSERT_TRUE(t.post());
  }
  ASSERT_TRUE(store.commit());
}

// A store of items in a folder of its own.
class GridOverManyItems : public ::testing::Test {
 protected:
  void fill(int n) {
    openItems(store, dir.path());
    if (!HasFatalFailure()) fillItems(store, n);
  }
  QTemporaryDir dir;
  db::Database store;
};

// The grid shown over the table, a window of 400 x 300.
void showOver(ui::Grid& grid, db::Table& t) {
  grid.resize(400, 300);
  grid.show();
  grid.setDataset(t);
}

// The grid shown over the items opened in card order, on the first.
void showByCard(ui::Grid& grid, db::Table& t) {
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  t.first();
  showOver(grid, t);
}

// A grid shown by card over n items of a store in a folder of its own, the
// events its showing posted handled.
struct ItemsShown {
  QTemporaryDir dir;
  db::Database store;
  std::unique_ptr<db::Table> t;
  ui::Grid grid;
  void show(int n) {
    openItems(store, dir.path());
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    fillItems(store, n);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    t = std::make_unique<db::Table>(store, "ITM");
    showByCard(grid, *t);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QCoreApplication::processEvents();
  }
};

class GridOverMem : public ::testing::Test {
 protected:
  void SetUp() override {
    text::Format::setDecimalSeparator(QLatin1Char(','));
    t.open();
    for (int i = 5; i >= 1; --i) {
      t.append();
      t["DOK_KAV"] = QStringLiteral("K%1").arg(i);
      t["DOK_NAZ"] = QStringLiteral("Položka %1").arg(i);
      t["DOK_PC1"] = 1000.5 * i;
      ASSERT_TRUE(t.post());
    }
    t.setIndex("KAV");
    t.first();
    grid.resize(600, 300);
    grid.show();
  }
  void TearDown() override { text::Format::resetToLocale(); }
  int selectedRow() {
    auto rows = grid.selectionModel()->selectedRows();
    return rows.size() == 1 ? rows[0].row() : -1;
  }
  mem::MemTable t{linesDef()};
  ui::Grid grid;
};

TEST_F(GridOverMem, ShowsRowsInIndexOrderWithFormatsAndTitles) {
  grid.setDataset(t);
  auto* m = grid.datasetModel();
  ASSERT_EQ(m->rowCount(), 5);
  ASSERT_EQ(m->columnCount(), 3);  // the hidden field is left out
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Název");
  EXPECT_EQ(m->text(0, 0), "K1");
  EXPECT_EQ(m->text(4, 1), "Položka 5");
  EXPECT_EQ(m->text(1, 2), "2 001,00");  // the field's display format
  EXPECT_EQ(m->data(m->index(1, 2), Qt::TextAlignmentRole).toInt(),
            int(Qt::AlignRight | Qt::AlignVCenter));

  grid.setDataset(t, {{"DOK_NAZ", 239}, {"DOK_PC1", 68, "Nájem/den"}});
  m = grid.datasetModel();
  EXPECT_EQ(m->columnCount(), 2);
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Nájem/den");
  EXPECT_GE(grid.columnWidth(0), 239);  // the window's width, or the whole name
  // The window's 68 pixels, widened to the widest amount of the format.
  EXPECT_GE(grid.columnWidth(1), 68);
  EXPECT_GE(grid.columnWidth(1),
            grid.fontMetrics().horizontalAdvance(QStringLiteral("-9 999 999,99")));
  EXPECT_EQ(m->text(2, 0), "Položka 3");
  EXPECT_EQ(m->flags(m->index(0, 0)) & Qt::ItemIsEditable, Qt::NoItemFlags);
}

// A list of journal rows: a long document number, a date, pieces and a
// field without a label.
db::TableDef journalDef() {
  return db::TableBuilder("JRN")
      .fixed("JRN")
      .text("JRN_DOK", 10, "Doklad")
      .date("JRN_DAT", "Datum")
      .flt("JRN_KUS", "Ks", "#,##0.###")
      .text("JRN_KAV", 6, "Karta")
      .integer("JRN_RAD")
      .index("DOK", {"JRN_DOK"});
}

TEST(GridColumns, ColumnsFitLongCodesDatesAndQuantitiesInTheGridsFont) {
  text::Format::resetToDefault();
  mem::MemTable t{journalDef()};
  t.open();
  t.append();
  t["JRN_DOK"] = QStringLiteral("0000000042");
  t["JRN_DAT"] = QDate(2026, 12, 15);
  t["JRN_KUS"] = -123456.0;
  t["JRN_KAV"] = QStringLiteral("100001");
  t["JRN_RAD"] = 12345678;
  ASSERT_TRUE(t.post());
  for (int points : {8, 14}) {
    SCOPED_TRACE(points);
    ui::Grid grid;
    QFont f = grid.font();
    f.setPointSize(points);
    grid.setFont(f);
    grid.horizontalHeader()->setFont(f);
    // The window asks for widths too small for its values, as a list
    // designed for a smaller font does.
    grid.setDataset(t, {{"JRN_DOK", 20}, {"JRN_DAT", 20}, {"JRN_KUS", 20},
                        ui::GridColumn::characters(QStringLiteral("JRN_KAV"), 2), "JRN_RAD"});
    grid.resize(900, 200);
    grid.show();
    auto* m = grid.datasetModel();
    const QFontMetrics fm = grid.fontMetrics();
    const QFontMetrics hm = grid.horizontalHeader()->fontMetrics();
    for (int c = 0; c < m->columnCount(); ++c) {
      const QString value = m->text(0, c);
      SCOPED_TRACE(value.toStdString());
      EXPECT_GE(grid.columnWidth(c), fm.horizontalAdvance(value) + grid.cellPadding());
      EXPECT_GE(grid.columnWidth(c), hm.horizontalAdvance(m->titleOf(c)));
    }
    EXPECT_EQ(m->text(0, 1), QStringLiteral("15.12.2026"));
    EXPECT_EQ(m->text(0, 2), QStringLiteral("-123 456"));
  }
}

// A list wider than its window: the columns of the first screen share the
// room left at its right edge, so none stands cut there; a list that fits
// keeps its widths, and a column the user resized keeps the user's width.
TEST(GridColumns, TheFirstScreenEndsWithAWholeColumn) {
  mem::MemTable t{journalDef()};
  t.open();
  auto cutAtEdge = [](const ui::Grid& g) {
    const QHeaderView* h = g.horizontalHeader();
    const int room = g.viewport()->width();
    for (int c = 0; c < g.model()->columnCount(); ++c) {
      const int x = h->sectionViewportPosition(c);
      if (x >= 0 && x < room && x + h->sectionSize(c) > room) return c;
    }
    return -1;
  };
  for (int width : {200, 260, 330}) {
    SCOPED_TRACE(width);
    ui::Grid grid;
    grid.setDataset(t, {"JRN_DOK", "JRN_DAT", "JRN_KUS", "JRN_KAV", "JRN_RAD"});
    grid.resize(width, 150);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    int total = 0;
    for (int c = 0; c < 5; ++c) {
      EXPECT_GE(grid.columnWidth(c), grid.columnWidthFor(c)) << c;
      total += grid.columnWidthFor(c);
    }
    ASSERT_GT(total, grid.viewport()->width()) << "the list is wider than its window";
    EXPECT_EQ(cutAtEdge(grid), -1);
    grid.horizontalHeader()->resizeSection(0, grid.columnWidthFor(0) + 40);
    grid.resize(width + 30, 150);
    EXPECT_EQ(grid.columnWidth(0), grid.columnWidthFor(0) + 40) << "the user's width stays";
  }
  ui::Grid wide;
  wide.setDataset(t, {"JRN_DOK", "JRN_DAT"});
  wide.resize(700, 150);
  wide.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&wide));
  for (int c = 0; c < 2; ++c) EXPECT_EQ(wide.columnWidth(c), wide.columnWidthFor(c)) << c;
}

TEST(GridColumns, FieldsWithoutALabelTakeTheInstalledTitle) {
  mem::MemTable t{journalDef()};
  t.open();
  ui::Grid grid;
  grid.setDataset(t, {"JRN_KAV", "JRN_RAD"});
  EXPECT_EQ(grid.datasetModel()->titleOf(1), QStringLiteral("JRN_RAD"));  // nothing installed
  db::setTitleLookup(
      [](const QString& f) { return f == QLatin1String("JRN_RAD") ? QStringLiteral("Řádek") : QString(); });
  grid.setDataset(t, {"JRN_KAV", "JRN_RAD", {QStringLiteral("JRN_DAT"), 0, QStringLiteral("Dne")}});
  const QStringList titles = {grid.datasetModel()->headerData(0, Qt::Horizontal).toString(),
                              grid.datasetModel()->headerData(1, Qt::Horizontal).toString(),
                              grid.datasetModel()->headerData(2, Qt::Horizontal).toString()};
  db::setTitleLookup({});
  // The label first, then the installed title; the window's own title wins.
  EXPECT_EQ(titles, (QStringList{"Karta", QStringLiteral("Řádek"), "Dne"}));
}

TEST_F(GridOverMem, SelectionFollowsCursorAndMovesIt) {
  grid.setDataset(t);
  EXPECT_EQ(selectedRow(), 0);
  t.next();
  t.next();
  EXPECT_EQ(selectedRow(), 2);
  t.findKey({"K5"});
  EXPECT_EQ(selectedRow(), 4);

  // The user moves in the grid: the cursor follows.
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_EQ(t["DOK_KAV"].asString(), "K4");
  QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(t["DOK_KAV"].asString(), "K1");
  QRect r = grid.visualRect(grid.model()->index(3, 1));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(t["DOK_KAV"].asString(), "K4");
  EXPECT_EQ(selectedRow(), 3);

  // Rows appended and a range set elsewhere show at once.
  t.append();
  t["DOK_KAV"] = "K0";
  ASSERT_TRUE(t.post());
  EXPECT_EQ(grid.model()->rowCount(), 6);
  EXPECT_EQ(selectedRow(), 0);
  t.setRange({"K2"}, {"K3"});
  EXPECT_EQ(grid.model()->rowCount(), 2);
  EXPECT_EQ(grid.datasetModel()->text(1, 0), "K3");
}

// A row being inserted or edited elsewhere (a window's dialog holds it) is
// not stored because the grid gets the focus back and picks a row: only a
// move the user makes in the grid stores it.
TEST_F(GridOverMem, FocusComingBackDoesNotStoreAPendingRow) {
  QWidget other;
  other.show();
  grid.setDataset(t);
  for (const bool insert : {true, false}) {
    SCOPED_TRACE(insert ? "insert" : "edit");
    t.findKey({"K3"});
    if (insert) t.append();
    else t.edit();
    t["DOK_NAZ"] = QStringLiteral("Rozepsaná");
    other.activateWindow();
    other.setFocus();
    grid.activateWindow();
    grid.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(t.state(), insert ? db::Dataset::State::Insert : db::Dataset::State::Edit);
    EXPECT_EQ(t["DOK_NAZ"].asString(), QStringLiteral("Rozepsaná"));
    EXPECT_EQ(t.recordCount(), 5);
    t.cancel();
  }
  // The user's own move still stores an edit, as before.
  t.findKey({"K2"});
  t.edit();
  t["DOK_NAZ"] = QStringLiteral("Opravená");
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(t.state(), db::Dataset::State::Browse);
  EXPECT_EQ(t["DOK_KAV"].asString(), "K3");
  t.findKey({"K2"});
  EXPECT_EQ(t["DOK_NAZ"].asString(), QStringLiteral("Opravená"));
}

TEST_F(GridOverMem, CtrlDelAsksAndEnterChooses) {
  grid.setDataset(t);
  QSignalSpy chosen(&grid, &ui::Grid::chosen);
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Return);
  EXPECT_EQ(chosen.count(), 1);

  ui::Messages::startRecording([](const ui::Messages::Record&) { return int(ui::Messages::Cancel); });
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(t.recordCount(), 5);  // read-only list: no question, nothing removed
  EXPECT_TRUE(ui::Messages::texts().isEmpty());
  grid.setDeleteAllowed(true);
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(ui::Messages::texts(), QStringList{"Delete record?"});
  EXPECT_EQ(t.recordCount(), 5);
  ui::Messages::startRecording([](const ui::Messages::Record&) { return int(ui::Messages::Ok); });
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(t.recordCount(), 4);
  EXPECT_FALSE(t.locate("DOK_KAV", "K2"));
  EXPECT_EQ(grid.model()->rowCount(), 4);
  int handled = 0;
  grid.setDeleteHandler([&] { ++handled; });  // the window's own rule wins
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(t.recordCount(), 4);
  ui::Messages::stopRecording();
}

TEST_F(GridOverMem, NavigatorMovesAndFollowsState) {
  ui::Navigator nav(nullptr, ui::Navigator::All);
  nav.setDataset(&t);
  grid.setDataset(t);
  auto enabled = [&](ui::Navigator::Button b) { return nav.button(b)->isEnabled(); };
  EXPECT_FALSE(enabled(ui::Navigator::First));
  EXPECT_TRUE(enabled(ui::Navigator::Next));
  EXPECT_FALSE(enabled(ui::Navigator::Post));
  nav.click(ui::Navigator::Next);
  EXPECT_EQ(t["DOK_KAV"].asString(), "K2");
  EXPECT_EQ(selectedRow(), 1);
  nav.click(ui::Navigator::Last);
  EXPECT_EQ(t["DOK_KAV"].asString(), "K5");
  EXPECT_FALSE(enabled(ui::Navigator::Next));
  EXPECT_TRUE(enabled(ui::Navigator::Prior));
  nav.click(ui::Navigator::Edit);
  EXPECT_EQ(t.state(), db::Dataset::State::Edit);
  EXPECT_TRUE(enabled(ui::Navigator::Post));
  EXPECT_FALSE(enabled(ui::Navigator::Edit));
  t["DOK_NAZ"] = "Změněno";
  nav.click(ui::Navigator::Post);
  EXPECT_EQ(t.state(), db::Dataset::State::Browse);
  EXPECT_EQ(grid.datasetModel()->text(4, 1), "Změněno");
  t.close();
  EXPECT_FALSE(enabled(ui::Navigator::Next));
  EXPECT_FALSE(enabled(ui::Navigator::Insert));
  EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST(GridLifetime, WindowMemoryTableMayGoFirst) {
  ui::Grid grid;
  ui::Navigator nav;
  {
    mem::MemTable t(linesDef());
    t.open();
    grid.setDataset(t);
    nav.setDataset(&t);
  }
  EXPECT_EQ(grid.model()->rowCount(), 0);
  EXPECT_EQ(nav.dataset(), nullptr);
}

TEST(GridLifetime, DeleteViewsLetsGoOfTheDatasetBeforeTheWindowGoes) {
  QWidget window;
  mem::MemTable t(linesDef());
  t.open();
  for (const char* kav : {"K1", "K2"}) {
    t.append();
    t["DOK_KAV"] = QString::fromLatin1(kav);
    ASSERT_TRUE(t.post());
  }
  t.first();
  auto* grid = new ui::Grid(&window);
  auto* nav = new ui::Navigator(&window);
  grid->setDataset(t);
  nav->setDataset(&t);
  QPointer<ui::Grid> gridAlive(grid);
  QPointer<ui::Navigator> navAlive(nav);

  ui::deleteViews(grid, nav);
  EXPECT_EQ(grid, nullptr);
  EXPECT_EQ(nav, nullptr);
  EXPECT_TRUE(gridAlive.isNull());
  EXPECT_TRUE(navAlive.isNull());
  EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
  // The dataset moves and changes without views to tell; a second call
  // over the cleared pointers does nothing.
  t.next();
  t.edit();
  t["DOK_NAZ"] = QStringLiteral("Po");
  EXPECT_TRUE(t.post());
  ui::deleteViews(grid, nav);
  EXPECT_EQ(grid, nullptr);
}

TEST(GridOverTable, ShowsFirstRowsWithoutReadingTheTable) {
  ItemsShown s;
  ASSERT_NO_FATAL_FAILURE(s.show(2000));
  db::Table& t = *s.t;
  ui::Grid& grid = s.grid;
  auto* m = grid.datasetModel();
  EXPECT_EQ(m->rowCount(), 2000);
  EXPECT_EQ(m->text(0, 0), "000000");
  EXPECT_EQ(m->text(1, 1), "Položka 1");
  EXPECT_LE(m->rowsFetched(), 200);  // one page, not the table
  EXPECT_EQ(grid.selectionModel()->selectedRows().value(0).row(), 0);

  // Scrolling to the end reads the last page, not everything between.
  grid.scrollToBottom();
  QCoreApplication::processEvents();
  EXPECT_EQ(m->text(1999, 0), "001999");
  EXPECT_LE(m->rowsFetched(), 400);

  // Selecting a row moves the cursor; moving the cursor selects the row.
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(t["ITM_KAV"].asString(), "001999");
  t.prior();
  EXPECT_EQ(grid.selectionModel()->selectedRows().value(0).row(), 1998);
}

// A table that cannot be read never looks like an empty list: the cells
// it could not read stay blank, and the grid says why once, after the event
// in which the model met the fault, under the lists' handler text. Read
// anew while it still cannot be read, it shows no rows and says so again.
TEST(GridOverTable, ATableThatCannotBeReadSaysWhyOnceInsteadOfShowingNothing) {
  ItemsShown s;
  ASSERT_NO_FATAL_FAILURE(s.show(600));
  auto* m = s.grid.datasetModel();
  ASSERT_EQ(m->rowCount(), 600);
  ASSERT_EQ(m->text(0, 0), "000000");
  EXPECT_EQ(m->readFault(), QString());

  ui::Messages::startRecording();
  const QString table = ZtratTabulku(s.store, s.dir.path(), "ITM");
  // The last page was never read: the view meets the fault while it paints.
  s.grid.scrollToBottom();
  s.grid.viewport()->repaint();
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << "no box inside the view's paint";
  EXPECT_FALSE(m->readFault().isEmpty());
  EXPECT_TRUE(m->readFault().contains(table)) << m->readFault().toStdString();
  EXPECT_EQ(m->text(599, 0), QString());
  QCoreApplication::processEvents();
  const QString shown = QString::fromUtf8("Ošetření vyjímky") + QLatin1Char('\n') + m->readFault();
  EXPECT_EQ(ui::Messages::texts(), QStringList{shown});
  // Painted again and scrolled over: nothing more is read or told.
  const qint64 fetched = m->rowsFetched();
  s.grid.scrollToTop();
  s.grid.viewport()->repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(ui::Messages::texts(), QStringList{shown});
  EXPECT_EQ(m->rowsFetched(), fetched);

  // Read anew: the rows cannot be counted, the list shows none and says why.
  ui::Messages::clearRecorded();
  m->reload();
  EXPECT_EQ(m->rowCount(), 0);
  QCoreApplication::processEvents();
  ASSERT_EQ(ui::Messages::texts().size(), 1);
  EXPECT_TRUE(ui::Messages::texts()[0].startsWith(QString::fromUtf8("Ošetření vyjímky\n")))
      << ui::Messages::texts()[0].toStdString();
  EXPECT_TRUE(ui::Messages::texts()[0].contains(table));
  ui::Messages::stopRecording();
}

// A cursor that stood on the first row when another cursor added a row
// before it is no longer on the first row: the window finds its place, and
// Ctrl+Home moves it to the new first row.
TEST(GridOverTable, ARowAddedBeforeTheFirstByAnotherCursorIsSeen) {
  QTemporaryDir dir;
  db::Database store;
  store.declare(db::TableBuilder("ITM")
                    .perFirm("Itm")
                    .text("ITM_KAV", 6, "Karta")
                    .index("KAV", {"ITM_KAV"}, true));
  db::ConnectionSpec spec;
  spec.folder = dir.path();
  spec.schema = db::ConnectionSpec::Schema::Create;
  ASSERT_TRUE(store.open(spec)) << store.lastError().toStdString();
  db::Table t(store, "ITM"), other(store, "ITM");
  ASSERT_TRUE(t.open());
  ASSERT_TRUE(other.open());
  for (const char* k : {"000500", "000600"}) {
    t.append();
    t["ITM_KAV"] = QString::fromLatin1(k);
    ASSERT_TRUE(t.post());
  }
  t.setIndex("KAV");
  t.first();
  ASSERT_EQ(t["ITM_KAV"].asString(), "000500");
  other.append();
  other["ITM_KAV"] = QStringLiteral("000100");
  ASSERT_TRUE(other.post());

  ui::Grid grid;
  showOver(grid, t);
  QCoreApplication::processEvents();
  auto* m = grid.datasetModel();
  EXPECT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->text(0, 0), "000100");
  EXPECT_EQ(grid.selectionModel()->selectedRows().value(0).row(), 1);
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(t["ITM_KAV"].asString(), "000100");
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(t["ITM_KAV"].asString(), "000500");

  // The first row in the order of the rows' making is not the first by the
  // index chosen after it.
  db::Table u(store, "ITM");
  ASSERT_TRUE(u.open());
  u.first();
  ASSERT_EQ(u["ITM_KAV"].asString(), "000500");
  u.setIndex("KAV");
  ui::Grid second;
  showOver(second, u);
  QCoreApplication::processEvents();
  EXPECT_EQ(second.selectionModel()->selectedRows().value(0).row(), 1);
  second.setFocus();
  QTest::keyClick(&second, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(u["ITM_KAV"].asString(), "000100");
}

// Tells whether a widget has painted and whether something held when it
// painted first.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget* w, std::function<bool()> held) : held_(std::move(held)) {
    w->installEventFilter(this);
  }
  bool painted = false;
  bool countedBeforePaint = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && !painted) {
      painted = true;
      countedBeforePaint = held_();
    }
    return false;
  }

 private:
  std::function<bool()> held_;
};

// A table of many rows shows its first screen before its rows are counted;
// the count follows, and a move to the end by key reads the last screen
// from the end of the index, whether the count was there or not (then the
// count, which goes on between events, gives the rows their places).
TEST(GridOverTable, LargeTableShowsItsFirstScreenBeforeTheCountAndItsEndByKey) {
  QTemporaryDir dir;
  db::Database store;
  openItems(store, dir.path());
  ASSERT_FALSE(HasFatalFailure());
  const int n = 10500;
  fillItems(store, n);
  ASSERT_FALSE(HasFatalFailure());
  for (bool waitForCount : {true, false}) {
    SCOPED_TRACE(waitForCount ? "count there" : "count still to come");
    db::Table t(store, "ITM");
    ui::Grid grid;
    showByCard(grid, t);
    ASSERT_FALSE(HasFatalFailure());
    auto* m = grid.datasetModel();


    EXPECT_FALSE(m->countKnown());
    EXPECT_LT(m->rowCount(), n);
    EXPECT_EQ(m->text(0, 0), "000000");
    if (waitForCount) {
      // The window paints its first screen before the rows are counted.
      PaintWatch watch(grid.viewport(), [m] { return m->countKnown(); });
      for (int i = 0; i < 200 && !m->countKnown(); ++i) QTest::qWait(5);
      EXPECT_TRUE(watch.painted);
      EXPECT_FALSE(watch.countedBeforePaint);
      EXPECT_TRUE(m->countKnown());
      EXPECT_EQ(m->rowCount(), n);
      EXPECT_EQ(grid.selectionModel()->selectedRows().value(0).row(), 0);
    }
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(t["ITM_KAV"].asString(), "010499");
    // A count still to come goes on between events and places the rows.
    for (int i = 0; i < 400 && !m->countKnown(); ++i) QTest::qWait(5);
    EXPECT_EQ(m->rowCount(), n);
    EXPECT_EQ(grid.selectionModel()->selectedRows().value(0).row(), n - 1);
    EXPECT_EQ(m->text(n - 1, 1), "Položka 10499");
    EXPECT_EQ(m->text(n - 200, 0), "010300");
    EXPECT_LE(m->rowsFetched(), 600);  // a few screens, not the table
    // Up from the end: the rows before, in order.
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(t["ITM_KAV"].asString(), "010498");
    QTest::keyClick(&grid, Qt::Key_PageUp);
    EXPECT_EQ(m->text(m->currentRow(), 0), t["ITM_KAV"].asString());
  }
}

// A grid over more rows than its view holds shows a window of them: the
// view holds no more rows than the window, the grid's bar stands for every
// row, and the keys move the cursor through the whole table exactly as in a
// grid that holds every row.
TEST_F(GridOverManyItems, AWindowOverManyRowsMovesAsAGridHoldingThemAll) {
  const int n = 2000;
  fill(n);
  ASSERT_FALSE(HasFatalFailure());
  db::Table a(store, "ITM"), b(store, "ITM");
  ui::Grid windowed, whole;
  showByCard(windowed, a);
  ASSERT_FALSE(HasFatalFailure());
  showByCard(whole, b);
  ASSERT_FALSE(HasFatalFailure());
  ui::DatasetWindow* w = windowed.datasetWindow();
  w->setLimit(300);
  QCoreApplication::processEvents();
  ASSERT_TRUE(w->windowed());
  ASSERT_FALSE(whole.datasetWindow()->windowed());
  EXPECT_EQ(windowed.datasetModel()->rowCount(), n);
  EXPECT_EQ(windowed.model()->rowCount(), 300);
  EXPECT_EQ(windowed.verticalHeader()->count(), 300);
  auto* bar = windowed.findChild<QScrollBar*>(QStringLiteral("rowBar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisibleTo(&windowed));
  EXPECT_FALSE(windowed.verticalScrollBar()->isVisibleTo(&windowed));
  EXPECT_GE(bar->maximum(), n - 40);

  // The same keys on both grids: the same rows under the cursor.
  struct Key {
    int key;
    Qt::KeyboardModifiers mods;
    int times;
  };
  const Key keys[] = {{Qt::Key_Down, Qt::NoModifier, 260},    {Qt::Key_PageDown, Qt::NoModifier, 30},
                      {Qt::Key_Up, Qt::NoModifier, 5},        {Qt::Key_PageUp, Qt::NoModifier, 12},
                      {Qt::Key_End, Qt::ControlModifier, 1},  {Qt::Key_Up, Qt::NoModifier, 3},
                      {Qt::Key_PageUp, Qt::NoModifier, 40},   {Qt::Key_Home, Qt::ControlModifier, 1},
                      {Qt::Key_PageDown, Qt::NoModifier, 25}, {Qt::Key_End, Qt::ControlModifier, 1}};
  windowed.setFocus();
  for (const Key& k : keys) {
    for (int i = 0; i < k.times; ++i) {
      QTest::keyClick(&windowed, Qt::Key(k.key), k.mods);
      QTest::keyClick(&whole, Qt::Key(k.key), k.mods);
      QCoreApplication::processEvents();
      ASSERT_EQ(a["ITM_KAV"].asString(), b["ITM_KAV"].asString())
          << "key " << k.key << " press " << i + 1;
      const int row = windowed.datasetModel()->currentRow();
      ASSERT_EQ(row, whole.datasetModel()->currentRow());
      // The selected row of the view is the cursor's row, on the screen.
      const QModelIndexList sel = windowed.selectionModel()->selectedRows();
      ASSERT_EQ(sel.size(), 1);
      EXPECT_EQ(w->toModel(sel[0].row()), row);
      EXPECT_TRUE(windowed.viewport()->rect().intersects(windowed.visualRect(sel[0])));
    }
  }
  EXPECT_EQ(a["ITM_KAV"].asString(), "001999");
  EXPECT_EQ(bar->value(), bar->maximum());

  // The bar moved by the user shows those rows, the cursor stays.
  bar->setValue(1000);
  QCoreApplication::processEvents();
  EXPECT_EQ(windowed.datasetModel()->text(w->toModel(windowed.rowAt(0)), 0), "001000");
  EXPECT_EQ(a["ITM_KAV"].asString(), "001999");
  bar->setValue(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(windowed.datasetModel()->text(w->toModel(windowed.rowAt(0)), 0), "000000");
  // A key then moves from the cursor's row, wherever the screen stood.
  QTest::keyClick(&windowed, Qt::Key_Up);
  EXPECT_EQ(a["ITM_KAV"].asString(), "001998");

  // A search far away: the window goes to the row found, which is selected.
  ASSERT_TRUE(a.findKey({QStringLiteral("000700")}));
  QCoreApplication::processEvents();
  const QModelIndexList sel = windowed.selectionModel()->selectedRows();
  ASSERT_EQ(sel.size(), 1);
  EXPECT_EQ(w->toModel(sel[0].row()), 700);
  EXPECT_EQ(windowed.datasetModel()->text(700, 1), "Položka 700");
}

// Ctrl+End on the first screen of a large table, before its rows are
// counted: the last screen is read by key from the end and painted while
// the key is down, the count comes once, after it, a part between events
// (keys are answered meanwhile), and puts the rows in their places without
// moving the screen; a grid whose view holds a window of the rows does the
// same.
TEST_F(GridOverManyItems, CtrlEndBeforeTheCountShowsTheEndFirstAndCountsOnce) {
  const int n = 10500;
  fill(n);
  ASSERT_FALSE(HasFatalFailure());
  for (int window : {ui::DatasetWindow::kRows, 3000}) {
    SCOPED_TRACE(window);
    db::Table t(store, "ITM");
    ui::Grid grid;
    showByCard(grid, t);
    ASSERT_FALSE(HasFatalFailure());
    grid.datasetWindow()->setLimit(window);
    auto* m = grid.datasetModel();
    ASSERT_FALSE(m->countKnown());
    m->setCountPart(1000);
    grid.setFocus();
    QTest::keyPress(&grid, Qt::Key_End, Qt::ControlModifier);
    // While the key is down: the end shown, the rows not counted.
    EXPECT_FALSE(m->countKnown());
    EXPECT_EQ(m->counted(), 0);
    EXPECT_EQ(t["ITM_KAV"].asString(), "010499");
    const QModelIndexList sel = grid.selectionModel()->selectedRows();
    ASSERT_EQ(sel.size(), 1);
    const int shown = grid.datasetWindow()->toModel(sel[0].row());
    EXPECT_EQ(shown, m->currentRow());
    EXPECT_EQ(m->text(shown, 0), "010499");
    EXPECT_EQ(m->text(shown - 20, 0), "010479");
    EXPECT_TRUE(grid.viewport()->rect().intersects(grid.visualRect(sel[0])));
    const QString top = grid.model()->data(grid.model()->index(grid.rowAt(0), 0)).toString();
    QTest::keyRelease(&grid, Qt::Key_End, Qt::ControlModifier);
    // The count goes a part at a time between events: a key meanwhile is
    // answered at once, on the rows numbered from the end.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m->counting());
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(t["ITM_KAV"].asString(), "010498");
    EXPECT_TRUE(m->counting());
    EXPECT_EQ(m->text(m->currentRow(), 0), "010498");
    // The count: the rows in their places, the same screen.
    for (int i = 0; i < 2000 && !m->countKnown(); ++i) QTest::qWait(5);
    ASSERT_TRUE(m->countKnown());
    EXPECT_EQ(m->rowCount(), n);
    EXPECT_EQ(m->currentRow(), n - 2);
    EXPECT_EQ(grid.datasetWindow()->toModel(grid.selectionModel()->selectedRows().value(0).row()), n - 2);
    EXPECT_EQ(grid.model()->data(grid.model()->index(grid.rowAt(0), 0)).toString(), top);
    EXPECT_LE(m->rowsFetched(), 600);
    QTest::qWait(300);  // what the first screen left for later
    EXPECT_EQ(m->counted(), 1);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(t["ITM_KAV"].asString(), "010497");
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(t["ITM_KAV"].asString(), "000000");
    EXPECT_EQ(m->currentRow(), 0);
  }
}

// A cursor moved far beyond the rows read (a search) on a large table: the
// grid stands on the row found at once, the rows around it read by key from
// it, before their places are known (the rows are not counted in the move);
// the places follow, a part between events, keys answered meanwhile; and a
// search back near the start lands there too. Whether the rows were counted
// before the search or not, and whether the row found lies within a page of
// the first row (found by reading back from it).
TEST_F(GridOverManyItems, ASearchFarAwayLandsOnTheRowFoundAndTheWindowGoesThere) {
  const int n = 10500;
  fill(n);
  ASSERT_FALSE(HasFatalFailure());
  const struct {
    bool counted;
    const char* far;
    int farRow;
  } cases[] = {{false, "009000", 9000}, {true, "009000", 9000}, {true, "000150", 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.far);
    SCOPED_TRACE(c.counted ? "counted before" : "count still to come");
    db::Table t(store, "ITM");
    ui::Grid grid;
    showByCard(grid, t);
    ASSERT_FALSE(HasFatalFailure());
    ui::DatasetWindow* w = grid.datasetWindow();
    w->setLimit(3000);
    auto* m = grid.datasetModel();
    m->setCountPart(1000);
    if (c.counted) {
      m->countNow();
      m->setCountLater(100);  // counted, and large
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(m->countKnown(), c.counted);
    grid.setFocus();
    auto selected = [&] {
      const QModelIndexList sel = grid.selectionModel()->selectedRows();
      return sel.size() == 1 ? w->toModel(sel[0].row()) : -1;
    };
    auto shownAround = [&](const char* kav) {
      const int row = selected();
      ASSERT_GE(row, 0);
      EXPECT_EQ(row, m->currentRow());
      EXPECT_EQ(m->text(row, 0), kav);
      EXPECT_EQ(m->text(row + 1, 0), QStringLiteral("%1").arg(QString::fromLatin1(kav).toInt() + 1, 6, 10, QLatin1Char('0')));
      EXPECT_TRUE(grid.viewport()->rect().intersects(grid.visualRect(w->index(w->toWindow(row), 0))));
    };
    const int countedBefore = m->counted();
    ASSERT_TRUE(t.findNearest({QString::fromLatin1(c.far)}));
    // At once: the row found selected and on the screen, nothing counted.
    EXPECT_EQ(t["ITM_KAV"].asString(), c.far);
    shownAround(c.far);
    EXPECT_EQ(m->counted(), countedBefore);
    const QString before = QStringLiteral("%1").arg(c.farRow - 1, 6, 10, QLatin1Char('0'));
    EXPECT_EQ(m->text(m->currentRow() - 1, 0), before);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(t["ITM_KAV"].asString(), before);
    // The places: the row found where it stands in the table.
    for (int i = 0; i < 2000 && (m->anchored() || !m->countKnown()); ++i) QTest::qWait(5);
    ASSERT_FALSE(m->anchored());
    ASSERT_TRUE(m->countKnown());
    EXPECT_EQ(m->rowCount(), n);
    EXPECT_EQ(m->currentRow(), c.farRow - 1);
    EXPECT_EQ(selected(), c.farRow - 1);
    EXPECT_EQ(m->text(c.farRow, 0), c.far);
    EXPECT_LE(m->rowsFetched(), 2000);  // screens, not the table
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(t["ITM_KAV"].asString(), c.far);
    // And back near the start.
    ASSERT_TRUE(t.findKey({QStringLiteral("000005")}));
    for (int i = 0; i < 2000 && m->anchored(); ++i) QTest::qWait(5);
    shownAround("000005");
    EXPECT_EQ(m->currentRow(), 5);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(t["ITM_KAV"].asString(), "000004");
  }
}

// Two searches far away while the rows are not counted, the first meeting
// the table's end, the second at once or once the first's events were
// handled: the rows get the places of the second, the table all its rows.
TEST_F(GridOverManyItems, ASecondSearchFarAwayTakesNothingOfTheFirst) {
  const int n = 10500;
  fill(n);
  ASSERT_FALSE(HasFatalFailure());
  for (const bool between : {false, true}) {
    SCOPED_TRACE(between ? "the first search's events handled" : "at once");
    db::Table t(store, "ITM");
    ui::Grid grid;
    showByCard(grid, t);
    ASSERT_FALSE(HasFatalFailure());
    grid.datasetWindow()->setLimit(3000);
    auto* m = grid.datasetModel();
    m->setCountPart(1000);
    QCoreApplication::processEvents();
    ASSERT_FALSE(m->countKnown());
    ASSERT_TRUE(t.findNearest({QStringLiteral("010490")}));
    if (between) QCoreApplication::processEvents();
    ASSERT_TRUE(t.findNearest({QStringLiteral("005000")}));
    for (int i = 0; i < 2000 && (m->anchored() || !m->countKnown()); ++i) QTest::qWait(5);
    ASSERT_FALSE(m->anchored());
    ASSERT_TRUE(m->countKnown());
    EXPECT_EQ(m->rowCount(), n);
    EXPECT_EQ(m->currentRow(), 5000);
    EXPECT_EQ(m->text(5000, 0), "005000");
    EXPECT_EQ(m->text(n - 1, 0), "010499");
  }
}

// Ctrl+Home and Ctrl+End right after a search far away, before the rows
// found have their places: to the first and the last row of the table.
TEST_F(GridOverManyItems, CtrlHomeAndCtrlEndAfterASearchFarAway) {
  const int n = 10500;
  fill(n);
  ASSERT_FALSE(HasFatalFailure());
  const struct {
    int key;
    const char* kav;
    int row;
  } cases[] = {{Qt::Key_Home, "000000", 0}, {Qt::Key_End, "010499", n - 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kav);
    db::Table t(store, "ITM");
    ui::Grid grid;
    showByCard(grid, t);
    ASSERT_FALSE(HasFatalFailure());
    auto* m = grid.datasetModel();
    m->setCountPart(1000);
    grid.setFocus();
    ASSERT_TRUE(t.findNearest({QStringLiteral("008000")}));
    ASSERT_TRUE(m->anchored());
    QTest::keyClick(&grid, Qt::Key(c.key), Qt::ControlModifier);
    EXPECT_EQ(t["ITM_KAV"].asString(), c.kav);
    for (int i = 0; i < 2000 && !m->countKnown(); ++i) QTest::qWait(5);
    ASSERT_TRUE(m->countKnown());
    EXPECT_EQ(m->currentRow(), c.row);
    EXPECT_EQ(grid.datasetWindow()->toModel(grid.selectionModel()->selectedRows().value(0).row()), c.row);
  }
}

}  // namespace

// The navigator's signs are painted, never a font's glyphs: a machine whose
// fonts lack the arrows shows them all the same. A button draws its sign
// (its rendering holds pixels of the button text's colour), Prior is Next
// mirrored, and a disabled button draws it greyed.
TEST(NavigatorSigns, AreDrawnWhateverTheFonts) {
  ui::Navigator nav(nullptr, ui::Navigator::All);
  nav.resize(nav.sizeHint());
  auto image = [&](ui::Navigator::Button b, QIcon::Mode mode) {
    QToolButton* btn = nav.button(b);
    EXPECT_FALSE(btn->icon().isNull());
    return btn->icon().pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  auto inked = [](const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 128;
    return n;
  };
  for (auto b : {ui::Navigator::First, ui::Navigator::Prior, ui::Navigator::Next, ui::Navigator::Last,
                 ui::Navigator::Insert, ui::Navigator::Delete, ui::Navigator::Edit, ui::Navigator::Post,
                 ui::Navigator::Cancel}) {
    SCOPED_TRACE(int(b));
    const QImage img = image(b, QIcon::Normal);
    EXPECT_GT(inked(img), 12);
    EXPECT_LT(inked(img), 16 * 16 / 2);
  }
  // A triangle pointing right has its mass on the left, and Prior is Next
  // mirrored.
  const QImage next = image(ui::Navigator::Next, QIcon::Normal);
  const QImage prior = image(ui::Navigator::Prior, QIcon::Normal);
  auto sameShape = [](const QImage& a, const QImage& b) {
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) differ += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 96;
    return differ <= 2;
  };
  EXPECT_TRUE(sameShape(prior, next.mirrored(true, false)));
  EXPECT_GT(inked(next.copy(0, 0, 8, 16)), inked(next.copy(8, 0, 8, 16)));
  EXPECT_FALSE(sameShape(image(ui::Navigator::First, QIcon::Normal), prior));
  // Drawn in the button text's colour, greyed when the button is off.
  const QColor text = QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
  const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
  auto hasColour = [](const QImage& img, const QColor& c) {
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qAlpha(img.pixel(x, y)) == 255 && QColor(img.pixel(x, y)).rgb() == c.rgb()) return true;
    return false;
  };
  EXPECT_TRUE(hasColour(next, text));
  if (grey != text) {
    EXPECT_TRUE(hasColour(image(ui::Navigator::Next, QIcon::Disabled), grey));
  }
  // The button shows it: its rendering holds the sign's colour.
  QToolButton* btn = nav.button(ui::Navigator::Next);
  btn->setEnabled(true);
  EXPECT_TRUE(hasColour(btn->grab().toImage().convertToFormat(QImage::Format_ARGB32), text));
}
