// The settings windows of the main window: number series, device settings,
// owner firm, driven through the real windows on a real installation.
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include "controls/comboboxlumeta.h"
#include "controls/dbeditlumeta.h"
#include "core/windows/ciselnikedit.h"
#include "core/windows/nastaveni.h"
#include "core/windows/vlastnik.h"
#include "installfixture.h"
#include "platform/settings/inifile.h"
#include "platform/ui/fieldlink.h"

namespace {

// Every test starts logged in on a fresh installation and has a small window to open the settings
// from. The helpers type like a user, or go past the windows to the stored data and the ini file.
class SettingsTest : public InstallFixture {
 protected:
  QWidget opener;

  // Mode false logs in by the logon name, so no dialog has to be answered here. The opener gets a
  // fixed place and is shown, because the tests measure where the settings windows appear relative
  // to it.
  void SetUp() override {
    InstallFixture::SetUp();
    install(false);
    ASSERT_TRUE(start());
    opener.move(120, 90);
    opener.resize(320, 120);
    opener.show();
  }

  void TearDown() override {
    // The source of printer names is static and would outlive the test, so it is emptied before
    // the base class clears up.
    TSystemNastaveni::setZdrojTiskaren({});
    InstallFixture::TearDown();
  }

  // Types over the text of a field.
  static void retype(QLineEdit* e, const QString& text) {
    // Goes through the keyboard on purpose: setText() would bypass the checks on typed characters
    // and would not count as an edit by the user. With an empty text the field is simply left
    // cleared.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    typeKeys(e, text);
  }

  // Reads the first row through the store that withStore() hands out and not through the window's
  // own tables, so it sees what was really stored. If the table cannot be opened or is empty, the
  // failure is recorded and an invalid QVariant is returned.
  QVariant stored(const QString& key, const QString& field) {
    QVariant v;
    withStore([&](TData& d) {
      db::Table t(d.database(), key);
      ASSERT_TRUE(t.open());
      ASSERT_FALSE(t.isEmpty());
      t.first();
      v = t[field].value();
    });
    return v;
  }
  // Writes to the first row past any window. Tests use it to prepare a state that cannot be typed,
  // and to play another station while a window is open.
  void store(const QString& key, const QString& field, const QVariant& value) {
    withStore([&](TData& d) {
      db::Table t(d.database(), key);
      ASSERT_TRUE(t.open());
      t.first();
      t.edit();
      t[field] = value;
      ASSERT_TRUE(t.post());
    });
  }

  int iniValue(const QString& key) {
    settings::IniFile ini(dir.filePath(QStringLiteral("Ostrel.ini")));
    EXPECT_TRUE(ini.load());
    // The default -99 stands for a missing key. It has to differ from -1, which the device
    // settings really write when there is no printer.
    return ini.readInteger(QStringLiteral("Ostrel"), key, -99);
  }
};

// ------------------------------------------------------- number series

TEST_F(SettingsTest, NumberSeriesEditorListsTheCountersAndEnterMovesOn) {
  // The script is queued first and runs inside EditaceCiselnychRad(), which returns only after the
  // editor has closed; that makes capturing by reference valid.
  expect<TCisRadyEdit>([&](TCisRadyEdit& e) {
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Editace číselných řad"));
    EXPECT_EQ(e.pos() - opener.pos(), QPoint(120, 30));
    EXPECT_EQ(e.ButtonStorno->text(), QStringLiteral("Strono"));
    // Stops the script on a wrong count, before the list is used.
    ASSERT_EQ(e.Edity.size(), TCisRadyEdit::Rady().size());
    // The order in which Enter visits the counters. Each editor carries its field name as
    // objectName, so the focused widget can be compared with it. The Enter on the sixteenth field,
    // CIS_PBL, must lead to the save button.
    const QStringList order = {"CIS_PPD", "CIS_PPU", "CIS_VRP", "CIS_VPU", "CIS_FAN", "CIS_FAO",
                               "CIS_PUJ", "CIS_VRA", "CIS_INV", "CIS_PRC", "CIS_FIN", "CIS_DOB",
                               "CIS_OBJ", "CIS_FAI", "CIS_NAB", "CIS_PBL"};
    e.Edity.first()->setFocus();
    for (const QString& field : order) {
      // Checked first, because the next lines dereference the focused widget.
      ASSERT_TRUE(QApplication::focusWidget());
      EXPECT_EQ(QApplication::focusWidget()->objectName(), field);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_TRUE(e.ButtonZapis->hasFocus());
    QTest::keyClick(e.ButtonStorno, Qt::Key_Escape);
  });
  EditaceCiselnychRad(*data, &opener);
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_FALSE(data->ffCiselnik.active()) << "left closed";
}

TEST_F(SettingsTest, NumberSeriesEditorStoresOnlyDigits) {
  struct Case {
    const char* field;
    const char* label;
    const char* typed;
    // The counter is stored as text: "0000000042" keeps its leading zeros. Characters other than
    // digits are dropped while typing, so "1.5" arrives as "15". An empty field can be typed but
    // is refused on saving.
    const char* stored;  // nullptr: refused, nothing stored
  } cases[] = {
      {"CIS_PUJ", "Zápůjčky", "125", "125"},
      {"CIS_PBL", "Rezervace půjčovna", "12a5", "125"},  // letters cannot be typed
      {"CIS_OBJ", "Objednávky přijaté", "0000000042", "0000000042"},
      {"CIS_FAO", "Faktury odprodej", "", nullptr},
      {"CIS_VRA", "Vratky zápůjček", "1.5", "15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const QString field = QString::fromLatin1(c.field);
    // Read anew for each case, since a refused entry must leave exactly the value that stood there
    // just before.
    const QVariant before = stored(QStringLiteral("CIS"), field);
    // Clears what the previous case recorded, so each case is compared with its own messages only.
    ui::Messages::clearRecorded();
    expect<TCisRadyEdit>([&](TCisRadyEdit& e) {
      retype(e.edit(field), QString::fromLatin1(c.typed));
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
      // After a refusal the editor stays open with the focus in the wrong field. The script must
      // then leave by Escape, or the modal call would not return.
      if (!c.stored) {
        EXPECT_TRUE(e.isVisible()) << "the editor stays open";
        EXPECT_TRUE(e.edit(field)->hasFocus());
        QTest::keyClick(e.edit(field), Qt::Key_Escape);
      }
    });
    EditaceCiselnychRad(*data, &opener);
    if (c.stored) {
      EXPECT_EQ(stored(QStringLiteral("CIS"), field).toString(), QString::fromLatin1(c.stored));
      EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    } else {
      EXPECT_EQ(stored(QStringLiteral("CIS"), field), before);
      EXPECT_EQ(messages(),
                QStringList({QStringLiteral("Číselná řada \"%1\" smí obsahovat pouze číslice !")
                                 .arg(QString::fromUtf8(c.label))}));
    }
  }
}

TEST_F(SettingsTest, NumberSeriesEditorRefusesACounterThatIsNoNumberAlready) {
  // The letter has to be written straight into the store because the editor does not accept it
  // from the keyboard.
  store(QStringLiteral("CIS"), QStringLiteral("CIS_NAB"), QStringLiteral("N12"));
  store(QStringLiteral("CIS"), QStringLiteral("CIS_PUJ"), QStringLiteral("7"));
  expect<TCisRadyEdit>([&](TCisRadyEdit& e) {
    retype(e.edit(QStringLiteral("CIS_PUJ")), QStringLiteral("8"));
    QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
    // Saving checks counters that were not touched too: CIS_PUJ was changed to a valid 8, yet the
    // focus goes to CIS_NAB with its "N12".
    EXPECT_TRUE(e.edit(QStringLiteral("CIS_NAB"))->hasFocus());
    e.ButtonStorno->click();
  });
  EditaceCiselnychRad(*data, &opener);
  EXPECT_EQ(messages(), QStringList({QStringLiteral(
                            "Číselná řada \"Nabídky pronájmu\" smí obsahovat pouze číslice !")}));
  // The valid change was not stored either, so one bad counter holds back the whole save.
  EXPECT_EQ(stored(QStringLiteral("CIS"), QStringLiteral("CIS_PUJ")).toString(), QStringLiteral("7"));
}

TEST_F(SettingsTest, CancellingTheNumberSeriesLeavesEveryCounterUnchanged) {
  // The first round cancels with the Storno button, the second with Escape.
  for (int viaEsc = 0; viaEsc < 2; ++viaEsc) {
    expect<TCisRadyEdit>([&](TCisRadyEdit& e) {
      for (TDBEditLumeta* ed : e.Edity) {
        retype(ed, QStringLiteral("999"));
        // Tab leaves each field after typing, so the cancel has to undo entries that were
        // completed, not just text still being typed.
        QTest::keyClick(ed, Qt::Key_Tab);
      }
      if (viaEsc) QTest::keyClick(e.Edity.first(), Qt::Key_Escape);
      else QTest::mouseClick(e.ButtonStorno, Qt::LeftButton);
    });
    EditaceCiselnychRad(*data, &opener);
    // A new installation has "0" in every counter. The second round can expect it as well only
    // because the first one stored nothing.
    for (const auto& r : TCisRadyEdit::Rady())
      EXPECT_EQ(stored(QStringLiteral("CIS"), QString::fromLatin1(r.pole)).toString(),
                QStringLiteral("0"))
          << r.pole;
  }
}

// ------------------------------------------------------- device settings

TEST_F(SettingsTest, DeviceSettingsStoreThePrinterNumbersInTheOwnerRowAndTheIni) {
  // Three invented names replace the printers of the machine, so the counts and indexes below hold
  // everywhere.
  TSystemNastaveni::setZdrojTiskaren(
      [] { return QStringList({"Laser", "Jehličková", "Pokladní"}); });
  // Both printers start at index 1 and move in opposite directions, Down to 2 and Up to 0.
  // Different results reveal two lists or two fields that were swapped.
  data->HlavniTiskarna = 1;
  data->ParagonovaTiskarna = 1;
  expect<TSystemNastaveni>([&](TSystemNastaveni& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Nastavení systémových parametrů"));
    EXPECT_EQ(d.pos() - opener.pos(), QPoint(100, 30));
    EXPECT_EQ(d.Stranky->tabText(0), QStringLiteral("Tiskárny"));
    EXPECT_EQ(d.ComboHlavni->count(), 3);
    EXPECT_EQ(d.ComboHlavni->currentIndex(), 1);
    EXPECT_EQ(d.ComboParagon->currentIndex(), 1);
    d.ComboHlavni->setFocus();
    QTest::keyClick(d.ComboHlavni, Qt::Key_Down);
    d.ComboParagon->setFocus();
    QTest::keyClick(d.ComboParagon, Qt::Key_Up);
    QTest::mouseClick(d.ButtonUloz, Qt::LeftButton);
  });
  NastaveniZarizeni(*data, &opener);
  // The chosen index has to arrive in three places: the owner row, the fields of the running
  // program and the ini file.
  EXPECT_EQ(stored(QStringLiteral("VLA"), QStringLiteral("VLA_PR1")).toInt(), 2);
  EXPECT_EQ(stored(QStringLiteral("VLA"), QStringLiteral("VLA_PR2")).toInt(), 0);
  EXPECT_EQ(data->HlavniTiskarna, 2);
  EXPECT_EQ(data->ParagonovaTiskarna, 0);
  EXPECT_EQ(iniValue(QStringLiteral("HlavniTiskarna")), 2);
  EXPECT_EQ(iniValue(QStringLiteral("ParagonovaTiskarna")), 0);
  EXPECT_FALSE(data->ffVlastnik.active()) << "left closed";
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(SettingsTest, DeviceSettingsWithoutPrintersStoreMinusOne) {
  // An empty list has the current index -1, and saving must store just that in place of a printer
  // number.
  TSystemNastaveni::setZdrojTiskaren([] { return QStringList(); });
  expect<TSystemNastaveni>([&](TSystemNastaveni& d) {
    EXPECT_EQ(d.ComboHlavni->count(), 0);
    EXPECT_EQ(d.ComboParagon->count(), 0);
    d.ButtonUloz->click();
  });
  NastaveniZarizeni(*data, &opener);
  EXPECT_EQ(stored(QStringLiteral("VLA"), QStringLiteral("VLA_PR1")).toInt(), -1);
  EXPECT_EQ(stored(QStringLiteral("VLA"), QStringLiteral("VLA_PR2")).toInt(), -1);
  EXPECT_EQ(iniValue(QStringLiteral("HlavniTiskarna")), -1);
  EXPECT_EQ(iniValue(QStringLiteral("ParagonovaTiskarna")), -1);
}

TEST_F(SettingsTest, CancelledDeviceSettingsChangeNothing) {
  TSystemNastaveni::setZdrojTiskaren([] { return QStringList({"A", "B"}); });
  data->HlavniTiskarna = 0;
  data->ParagonovaTiskarna = 5;  // outside the list: nothing preselected
  expect<TSystemNastaveni>([&](TSystemNastaveni& d) {
    EXPECT_EQ(d.ComboHlavni->currentIndex(), 0);
    EXPECT_EQ(d.ComboParagon->currentIndex(), -1);
    // Really changes the choice before Escape; otherwise unchanged values would prove nothing
    // about the cancel.
    d.ComboHlavni->setCurrentIndex(1);
    QTest::keyClick(d.ComboHlavni, Qt::Key_Escape);
  });
  NastaveniZarizeni(*data, &opener);
  // The owner row of a new installation has no printer number, and the field must still be null
  // and not 0, which would mean the first printer.
  EXPECT_TRUE(stored(QStringLiteral("VLA"), QStringLiteral("VLA_PR1")).isNull());
  EXPECT_EQ(data->HlavniTiskarna, 0);
  EXPECT_EQ(data->ParagonovaTiskarna, 5);
  EXPECT_EQ(iniValue(QStringLiteral("HlavniTiskarna")), -99) << "the file is not written";
  EXPECT_FALSE(data->ffVlastnik.active());
}

// ------------------------------------------------------------ owner firm

TEST_F(SettingsTest, OwnerFirmEditsTheOwnerRowOnTwoPages) {
  expect<TVlastnikForm>([&](TVlastnikForm& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Základní údaje o firmě"));
    EXPECT_EQ(f.pos() - opener.pos(), QPoint(100, 30));
    EXPECT_EQ(f.Stranky->tabText(0), QStringLiteral("Zákl.údaje"));
    EXPECT_EQ(f.Stranky->tabText(1), QStringLiteral("Účetní údaje"));
    // edity() returns all editors of one field, while edit() returns a single one. The size is
    // asserted before the list is indexed.
    const auto nac = f.edity(QStringLiteral("VLA_NAC"));
    ASSERT_EQ(nac.size(), 2) << "\"Název střed.\" and \"Pobočka\"";
    EXPECT_EQ(nac[0]->text(), QStringLiteral("Pobočka Praha"));
    EXPECT_EQ(nac[1]->text(), QStringLiteral("Pobočka Praha"));
    EXPECT_EQ(f.edit(QStringLiteral("VLA_FIR"))->text(), QStringLiteral("Půjčovna bednění s.r.o."));
    retype(nac[1], QStringLiteral("Pobočka Brno"));
    // Enter completes the entry, after which the other editor of the same field must show the new
    // text too.
    QTest::keyClick(nac[1], Qt::Key_Return);
    EXPECT_EQ(nac[0]->text(), QStringLiteral("Pobočka Brno")) << "both show the one field";
    // The page is switched first, because an editor on a hidden page cannot take the focus for
    // typing.
    f.Stranky->setCurrentIndex(1);
    retype(f.edit(QStringLiteral("VLA_UME")), QStringLiteral("Olomouc"));
    QTest::mouseClick(f.ButtonZapis, Qt::LeftButton);
  });
  UdajeOFirme(*data, &opener);
  // One press of the save button stored the changes of both pages.
  EXPECT_EQ(stored(QStringLiteral("VLA"), QStringLiteral("VLA_NAC")).toString(),
            QStringLiteral("Pobočka Brno"));
  EXPECT_EQ(stored(QStringLiteral("VLA"), QStringLiteral("VLA_UME")).toString(),
            QStringLiteral("Olomouc"));
  EXPECT_FALSE(data->ffVlastnik.active());
}

TEST_F(SettingsTest, CancelledOwnerFirmChangesNothing) {
  // As with the number series, one round per way of cancelling: the button first, then Escape.
  for (int viaEsc = 0; viaEsc < 2; ++viaEsc) {
    expect<TVlastnikForm>([&](TVlastnikForm& f) {
      retype(f.edit(QStringLiteral("VLA_FIR")), QStringLiteral("Jiná firma"));
      QTest::keyClick(f.edit(QStringLiteral("VLA_FIR")), Qt::Key_Tab);
      // Tab has moved the focus on, so Escape is sent to whichever widget has it now and must
      // close the window from there.
      if (viaEsc) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      else f.ButtonStorno->click();
    });
    UdajeOFirme(*data, &opener);
    EXPECT_EQ(stored(QStringLiteral("VLA"), QStringLiteral("VLA_FIR")).toString(),
              QStringLiteral("Půjčovna bednění s.r.o."));
  }
}

// ------------------------------------------------ another station meanwhile

// A field another station changed while the window was open is not stored
// over: the window stays open showing the stored value with the message,
// and a value given again there is stored. A field it did not change (a
// document number drawn meanwhile, in the number series) is kept beside
// what this window stores.
TEST_F(SettingsTest, WhatAnotherStationStoredMeanwhileIsNotStoredOver) {
  TSystemNastaveni::setZdrojTiskaren([] { return QStringList({"A", "B", "C"}); });
  struct Case {
    const char* name;
    const char* table;
    const char* jinde;  // the field the other station changes meanwhile
    QVariant hodnota;   // to this
    const char* pole;   // the field the window changes
    QVariant napsano;   // to this
  };
  // The cases share one installation, so each writes values that differ from what the earlier ones
  // left. CIS_PUJ, for example, ends at "100" after the first case and is then set to "43".
  const Case cases[] = {
      {"number series, same counter", "CIS", "CIS_PUJ", QStringLiteral("42"), "CIS_PUJ", QStringLiteral("100")},
      {"number series, a number drawn meanwhile", "CIS", "CIS_PUJ", QStringLiteral("43"), "CIS_FAO",
       QStringLiteral("7")},
      {"owner firm, same field", "VLA", "VLA_FIR", QStringLiteral("Jinde s.r.o."), "VLA_FIR",
       QStringLiteral("Naše s.r.o.")},
      {"owner firm, another field", "VLA", "VLA_TEL", QStringLiteral("222 222"), "VLA_FIR",
       QStringLiteral("Naše 2 s.r.o.")},
      {"device settings", "VLA", "VLA_PR1", 1, "VLA_PR1", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Messages::clearRecorded();
    // Compares the field names as text. The same field on both sides means a conflict, different
    // fields mean that both changes must survive.
    const bool stejne = qstrcmp(c.jinde, c.pole) == 0;
    const QString pole = QString::fromLatin1(c.pole);
    bool zustal = false;
    QString ukazano;
    // The window's own way of taking the value: text, or a printer's entry.
    auto zapis = [&](ui::Form& w, QLineEdit* edit, QComboBox* combo, QAbstractButton* ok) {
      // Has to happen inside the script: by then the window has loaded its row, so the change
      // comes from behind its back.
      store(QString::fromLatin1(c.table), QString::fromLatin1(c.jinde), c.hodnota);
      // Without a conflict the first press closes the window and the loop ends. With one, the
      // window stays: in the first case "100" is refused, the field shows the other station's
      // "42", and "100" given again in the second round is stored.
      for (int pokus = 0; pokus < 2; ++pokus) {
        if (edit) retype(edit, c.napsano.toString());
        else combo->setCurrentIndex(c.napsano.toInt());
        QTest::mouseClick(ok, Qt::LeftButton);
        if (pokus == 1 || !w.isVisible()) break;
        zustal = true;
        ukazano = edit ? edit->text() : QString::number(combo->currentIndex());
      }
      EXPECT_FALSE(w.isVisible());
    };
    if (QByteArray(c.table) == "CIS") {
      expect<TCisRadyEdit>([&](TCisRadyEdit& e) { zapis(e, e.edit(pole), nullptr, e.ButtonZapis); });
      EditaceCiselnychRad(*data, &opener);
    } else if (QByteArray(c.pole) == "VLA_PR1") {
      // The printer is chosen by its index in the list, so this window hands over a combo box
      // where the others hand over a text field.
      expect<TSystemNastaveni>([&](TSystemNastaveni& d) { zapis(d, nullptr, d.ComboHlavni, d.ButtonUloz); });
      NastaveniZarizeni(*data, &opener);
    } else {
      expect<TVlastnikForm>([&](TVlastnikForm& f) { zapis(f, f.edit(pole), nullptr, f.ButtonZapis); });
      UdajeOFirme(*data, &opener);
    }
    EXPECT_EQ(zustal, stejne);
    if (stejne) {
      EXPECT_EQ(messages(), QStringList{ui::changedElsewhereText()});
      // Both sides are compared as text; the printer's index 1 was turned into "1" for this.
      EXPECT_EQ(ukazano, c.hodnota.toString());
    } else {
      EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
      // The other station's change to a different field must still be there after this window has
      // stored its own.
      EXPECT_EQ(stored(QString::fromLatin1(c.table), QString::fromLatin1(c.jinde)).toString(),
                c.hodnota.toString());
    }
    // Holds in every case, either from the first press or from the second after the conflict.
    EXPECT_EQ(stored(QString::fromLatin1(c.table), pole).toString(), c.napsano.toString());
  }
}

}  // namespace
