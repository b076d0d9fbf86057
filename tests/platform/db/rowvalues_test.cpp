// The values a cursor gives for its current row: after every move, refresh,
// edit, cancel, post, range or index change they are that row's, read
// through every accessor in either order, and a text taken from one row
// keeps its value when the cursor reads the next.
#include <QMap>
#include <functional>

#include "tests/platform/db/dbfixture.h"

using db::Table;

namespace {

std::string bytesOf(QByteArrayView v) { return std::string(v.data(), size_t(v.size())); }

struct RowHeld {
  QString ext, pos, kav;
  QDate dat;
  QVariant kus;  // null: never set
};


class RowValuesTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // Texts of other lengths and letters from row to row (a text's memory
    // is used again for the next row's), empty and null values between.
    const RowHeld rows[] = {
        {"0000001", "001", "000001", QDate(2026, 1, 5), 10.0},
        {"0000001", "001", QString::fromUtf8("Čep"), QDate(), 4.0},
        {"0000001", "002", "1", QDate(2026, 1, 5), {}},
        {"0000002", "001", "", QDate(2025, 12, 31), -2.5},
        {"0000002", "001", QString::fromUtf8("ŘŘŘŘŘŘ"), QDate(2026, 3, 1), 0.125},
        {"0000002", "003", "000002", QDate(1999, 2, 28), 1e9},
        {"0000003", "", "ab", QDate(2026, 1, 5), 7.0},
        {"0000003", "001", "000003", QDate(2026, 2, 1), -0.001},
    };
    Table t(*db, "JRN");
    ASSERT_TRUE(t.open());
    for (const RowHeld& m : rows) {
      t.append();
      t["JRN_EXT"] = m.ext;
      t["JRN_POS"] = m.pos;
      t["JRN_KAV"] = m.kav;
      if (m.dat.isValid()) t["JRN_DAT"] = m.dat;
      if (!m.kus.isNull()) t["JRN_KUS"] = m.kus;
      ASSERT_TRUE(t.post()) << t.lastError().toStdString();
      expected[t["JRN_RAD"].asInteger()] = m;
    }
  }

  // Every field of the cursor's row read through each accessor (value()
  // first, then the typed ones, or the other way round), twice, against
  // what the row holds.
  void expectRow(Table& t, const char* where) {
    SCOPED_TRACE(where);
    ASSERT_FALSE(t.eof() && t.bof());
    const int rad = t["JRN_RAD"].asInteger();
    ASSERT_TRUE(expected.contains(rad)) << rad;
    const RowHeld& m = expected[rad];
    const bool valueFirst = (++reads & 1) != 0;
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "first read" : "read again");
      auto values = [&] {
        EXPECT_EQ(t["JRN_KAV"].value(), QVariant(m.kav));
        EXPECT_EQ(t["JRN_EXT"].value().toString(), m.ext);
        EXPECT_EQ(t["JRN_KUS"].value(), m.kus.isNull() ? QVariant() : QVariant(m.kus.toDouble()));
        EXPECT_EQ(t["JRN_DAT"].value(), m.dat.isValid() ? QVariant(m.dat) : QVariant());
      };
      auto typed = [&] {
        EXPECT_EQ(t["JRN_KAV"].asString(), m.kav);
        EXPECT_EQ(t["JRN_EXT"].asString(), m.ext);
        EXPECT_EQ(t["JRN_POS"].asString(), m.pos);
        EXPECT_EQ(t["JRN_KUS"].asFloat(), m.kus.toDouble());
        EXPECT_EQ(t["JRN_DAT"].asDate(), m.dat);
        EXPECT_EQ(t["JRN_KUS"].isNull(), m.kus.isNull());
        // The texts as their bytes, each view held while the next is read.
        QByteArray s1, s2, s3;
        const QByteArrayView kav = t["JRN_KAV"].asUtf8(s1), ext = t["JRN_EXT"].asUtf8(s2),
                             pos = t["JRN_POS"].asUtf8(s3);
        EXPECT_EQ(bytesOf(kav), m.kav.toStdString());
        EXPECT_EQ(bytesOf(ext), m.ext.toStdString());
        EXPECT_EQ(bytesOf(pos), m.pos.toStdString());
      };
      if (valueFirst) {
        values();
        typed();
      } else {
        typed();
        values();
      }
    }
  }

  QMap<int, RowHeld> expected;
  int reads = 0;
};

// Each step leaves the cursor on a row (or shows where it is); after each,
// the row's values are read in full.
TEST_P(RowValuesTest, EveryReadGivesTheRowTheCursorStandsOn) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  Table other(*db, "JRN");
  ASSERT_TRUE(other.open());
  db::Bookmark mark;
  QString keptKav, keptExt;
  int keptRad = -1;
  struct Step {
    const char* name;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"first", [&] { t.first(); }},
      {"texts kept from this row", [&] {
         keptKav = t["JRN_KAV"].asString();
         keptExt = t["JRN_EXT"].value().toString();
         keptRad = t["JRN_RAD"].asInteger();
       }},
      {"next", [&] { t.next(); }},
      {"next again", [&] { t.next(); }},
      {"prior", [&] { t.prior(); }},
      {"bookmark", [&] { mark = t.bookmark(); }},
      {"last", [&] { t.last(); }},
      {"prior from the end", [&] { t.prior(); }},
      {"back to the bookmark", [&] { ASSERT_TRUE(t.gotoBookmark(mark)); }},
      {"index KAV, first", [&] {
         t.setIndex("KAV");
         t.first();
       }},
      {"walk to the end", [&] {
         for (int i = 0; i < 20 && !t.eof(); ++i) {
           expectRow(t, "on the way");
           t.next();
         }
         ASSERT_TRUE(t.eof());
       }},
      {"walk back to the start", [&] {
         for (int i = 0; i < 20 && !t.bof(); ++i) {
           expectRow(t, "on the way back");
           t.prior();
         }
         ASSERT_TRUE(t.bof());
       }},
      {"range of one site", [&] { t.setRange({"0000002", "001"}, {"0000002", "001"}); }},
      {"next in the range", [&] { t.next(); }},
      {"another range", [&] { t.setRange({"0000003"}, {"0000003"}); }},
      {"range off, last", [&] {
         t.cancelRange();
         t.last();
       }},
      {"found by key", [&] { ASSERT_TRUE(t.findKey({"0000002", "003", "000002"})); }},
      {"found by a key that is there", [&] { ASSERT_TRUE(t.findKey({"0000001", "002"})); }},
      {"edit and cancel", [&] {
         t.edit();
         t["JRN_KAV"] = "999999";
         t["JRN_KUS"] = 55.0;
         t["JRN_DAT"] = QDate(2030, 1, 1);
         EXPECT_EQ(t["JRN_KAV"].asString(), "999999");
         QByteArray scratch;
         EXPECT_EQ(bytesOf(t["JRN_KAV"].asUtf8(scratch)), "999999");
         EXPECT_EQ(t["JRN_KUS"].asFloat(), 55.0);
         EXPECT_EQ(t["JRN_DAT"].asDate(), QDate(2030, 1, 1));
         t.cancel();
       }},
      {"edit and post", [&] {
         const int rad = t["JRN_RAD"].asInteger();
         t.edit();
         t["JRN_KAV"] = QString::fromUtf8("Žluť");
         t["JRN_KUS"] = 3.5;
         t["JRN_DAT"] = QDate(2027, 7, 7);
         ASSERT_TRUE(t.post()) << t.lastError().toStdString();
         expected[rad].kav = QString::fromUtf8("Žluť");
         expected[rad].kus = 3.5;
         expected[rad].dat = QDate(2027, 7, 7);
       }},
      {"the row changed by another cursor, refreshed", [&] {
         const int rad = t["JRN_RAD"].asInteger();
         other.setIndex("");
         other.first();
         while (!other.eof() && other["JRN_RAD"].asInteger() != rad) other.next();
         ASSERT_FALSE(other.eof());
         other.edit();
         other["JRN_KAV"] = "x";
         other["JRN_KUS"].clear();
         other["JRN_DAT"].clear();
         ASSERT_TRUE(other.post()) << other.lastError().toStdString();
         expected[rad].kav = "x";
         expected[rad].kus = QVariant();
         expected[rad].dat = QDate();
         t.refresh();
       }},
      {"index DAT, first", [&] {
         t.setIndex("DAT");
         t.first();
       }},
      {"next by date", [&] { t.next(); }},
      {"the row of the kept texts", [&] {
         t.setIndex("");
         t.first();
         while (!t.eof() && t["JRN_RAD"].asInteger() != keptRad) t.next();
         ASSERT_FALSE(t.eof());
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    if (HasFatalFailure()) return;
    if (!t.eof() || !t.bof()) expectRow(t, s.name);
    // What was taken from a row earlier is that row's, however many rows
    // were read since.
    if (keptRad >= 0) {
      EXPECT_EQ(keptKav, expected[keptRad].kav);
      EXPECT_EQ(keptExt, expected[keptRad].ext);
    }
  }
}

// A text read, the cursor moved and the next row's text read into the same
// memory: each row's texts as stored, with every row read by a walk in both
// directions and by screens of rows.
TEST_P(RowValuesTest, TextsOfManyRowsInBothDirections) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  for (int i = 0; i < 60; ++i) {
    t.append();
    t["JRN_EXT"] = "0000009";
    t["JRN_POS"] = QString::number(i % 7);
    t["JRN_KAV"] = i % 3 == 0 ? QString::fromUtf8("č%1").arg(i) : QString::number(i * 1013);
    t["JRN_KUS"] = double(i) / 8;
    t["JRN_DAT"] = QDate(2026, 1, 1).addDays(i);
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    expected[t["JRN_RAD"].asInteger()] = {"0000009", QString::number(i % 7), t["JRN_KAV"].asString(),
                                          QDate(2026, 1, 1).addDays(i), double(i) / 8};
  }
  struct Walk {
    const char* index;
    bool forward;
  };
  const Walk walks[] = {{"", true}, {"", false}, {"KAV", true}, {"KAV", false}, {"DAT", true}, {"DAT", false}};
  for (const Walk& w : walks) {
    SCOPED_TRACE(std::string(w.index) + (w.forward ? " forward" : " backward"));
    t.setIndex(w.index);
    QStringList seen;
    int rows = 0;
    for (w.forward ? t.first() : t.last(); !(w.forward ? t.eof() : t.bof()); w.forward ? t.next() : t.prior()) {
      expectRow(t, "walk");
      seen << t["JRN_KAV"].asString();
      ++rows;
    }
    EXPECT_EQ(rows, expected.size());
    // The texts kept from every row are still each row's.
    QStringList again;
    for (w.forward ? t.first() : t.last(); !(w.forward ? t.eof() : t.bof()); w.forward ? t.next() : t.prior())
      again << expected[t["JRN_RAD"].asInteger()].kav;
    EXPECT_EQ(seen, again);
  }
}

// A text read as its bytes gives what asString() gives, UTF-8 encoded, for
// Czech letters, an empty and a never set (null) value, on a cursor that
// reads every field and on one that reads the named fields alone; a field
// such a cursor does not read is refused, never an empty text; the edit
// buffer gives what was set in it.
TEST_P(RowValuesTest, TextsReadAsTheirBytes) {
  struct Case {
    const char* name;
    QString kav;  // null: never set
  };
  const Case cases[] = {
      {"Czech letters, the field's whole length", QString::fromUtf8("ŘĚČŠůž")},
      {"ASCII", "K-10/5"},
      {"empty", ""},
      {"never set", QString()},
      {"letters outside the code page", QString::fromUtf8("€∑日本")},
  };
  {
    Table w(*db, "JRN");
    ASSERT_TRUE(w.open());
    for (int i = 0; i < int(std::size(cases)); ++i) {
      const Case& c = cases[i];
      w.append();
      w["JRN_EXT"] = "0000077";
      w["JRN_POS"] = QString::number(i);  // the case of the row
      if (!c.kav.isNull()) w["JRN_KAV"] = c.kav;
      ASSERT_TRUE(w.post()) << w.lastError().toStdString();
    }
  }
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named fields" : "every field");
    Table t(*db, "JRN");
    if (named) t.setReadOnlyFields({"JRN_EXT", "JRN_POS", "JRN_KAV"});
    ASSERT_TRUE(t.setIndex("KAV"));
    ASSERT_TRUE(t.open());
    for (bool forward : {true, false}) {
      t.setRange({"0000077"}, {"0000077"});
      if (!forward) t.last();
      int seen = 0;
      for (; !(forward ? t.eof() : t.bof()); forward ? t.next() : t.prior()) {
        const QString pos = t["JRN_POS"].asString();
        const int i = pos.toInt();
        ASSERT_TRUE(i >= 0 && i < int(std::size(cases))) << pos.toStdString();
        const Case* c = &cases[i];
        SCOPED_TRACE(c->name);
        ++seen;
        QByteArray s1, s2;
        const QByteArrayView kav = t["JRN_KAV"].asUtf8(s1), p = t["JRN_POS"].asUtf8(s2);
        EXPECT_EQ(bytesOf(kav), c->kav.toStdString());
        EXPECT_EQ(bytesOf(p), pos.toStdString());
        EXPECT_EQ(QString::fromUtf8(kav), t["JRN_KAV"].asString());
        EXPECT_EQ(bytesOf(t["JRN_KAV"].asUtf8(s1)), c->kav.toStdString()) << "read again";
        if (named) {
          QByteArray s3;
          EXPECT_THROW(t["JRN_KUS"].asUtf8(s3), db::Error);
        }
      }
      EXPECT_EQ(seen, int(std::size(cases)));
    }
    if (!named) {
      t.setRange({"0000077"}, {"0000077"});
      t.edit();
      t["JRN_KAV"] = QString::fromUtf8("Řež");
      QByteArray scratch;
      EXPECT_EQ(bytesOf(t["JRN_KAV"].asUtf8(scratch)), QString::fromUtf8("Řež").toStdString());
      t.cancel();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Store, RowValuesTest, ::testing::Values(dbtest::Store::Embedded, dbtest::Store::Server),
                         [](const ::testing::TestParamInfo<dbtest::Store>& i) {
                           return i.param == dbtest::Store::Embedded ? "Embedded" : "Server";
                         });

}  // namespace
