#pragma once
// A store with every module and the main window with every command
// installed as the program installs them; the user holds every right. The
// store has the code lists of the catalog fixture, the owner firm, the card
// 000123 (variants 01 and 02, 10 pieces owned), the customers 0000001 (one
// site, rental price list C) and 0000002 (two sites), the supplier 000001,
// the stocktaking types, the user group SPR, a loan of 5 pieces to the
// first site (0000000041) and a receipt (0000000011), both of today, and
// the counters of every document.

#include <QApplication>
#include <memory>

#include "core/pohyby.h"
#include "platform/text/clock.h"

#include "app/app_commands.h"
#include "core/windows/zakladniform.h"
#include "tests/reports/moduly_fixture.h"
#include "transfer/tdataimport.h"

class E2eFixture : public ModulyFixture {
 protected:
  std::unique_ptr<TDataImport> import;
  std::unique_ptr<TZakladniForm> hlavni;

  void SetUp() override {
    ModulyFixture::SetUp();
    if (HasFatalFailure()) return;
    import = std::make_unique<TDataImport>(data, *pujc);
    for (int r = 1; r <= 60; ++r) grant(QString::asprintf("%03d", r).toLatin1().constData());
    data.CestaImport = dir.path() + QStringLiteral("/Import/");
    data.TypCenDph = 1;
    setCounters({{"CIS_PUJ", "41"}, {"CIS_VRA", "17"}, {"CIS_PBL", "5"}, {"CIS_PPD", "11"},
                 {"CIS_VRP", "3"}, {"CIS_VPU", "8"}, {"CIS_PPU", "9"}, {"CIS_INV", "2"},
                 {"CIS_FAN", "30"}, {"CIS_FAI", "12"}, {"CIS_ODB", "10"}});
    put("VLA", {{"VLA_JED", QStringLiteral("0001")}, {"VLA_NAC", QStringLiteral("Pobočka Praha")},
                {"VLA_FIR", QStringLiteral("Bednění Zkušební s.r.o.")}});
    fill("TYP", {"TYP_TYP", "TYP_NAC"}, {{"V10", "Výdej na stavbu"}, {"P10", "Příjem ze stavby"}});
    setTypSel("V10", "0");
    setTypSel("P10", "1");
    fill("INT", {"INT_CIS", "INT_NAC"}, {{"001", "Dle výrobce nebo druhu"}, {"002", "Celý sklad"}});
    addCard(QStringLiteral("000123"), {QStringLiteral("01"), QStringLiteral("02")},
            QStringLiteral("Panel 120"), 119.0, 21.0);
    setFields(QStringLiteral("SOR"), {QStringLiteral("000123")},
              {{"SOR_MAJ", 10.0}, {"SOR_VOL", 10.0}, {"SOR_PC3", 7.5}, {"SOR_VYR", QStringLiteral("ALF")},
               {"SOR_DRU", QStringLiteral("100")}, {"SOR_SKU", QStringLiteral("010")}});
    setFields(QStringLiteral("SKL"), {QStringLiteral("000123"), QStringLiteral("01")},
              {{"SKL_STP", 10.0}, {"SKL_POP", 10.0}, {"SKL_SNC", 10.0}});
    customer("0000001", "Stavby Novák", {"001"});
    customer("0000002", "Mosty Dvořák", {"001", "002"});
    put("DOD", {{"DOD_KOD", QStringLiteral("000001")}, {"DOD_FIR", QStringLiteral("Alfa Bednění s.r.o.")}});

    put("UGR", {{"UGR_KOD", QStringLiteral("SPR")}, {"UGR_NAC", QStringLiteral("Správci")}});
    // The first site holds 5 pieces of the card, lent on the loan below.
    ASSERT_TRUE(data.ZapisPohybuZap(QStringLiteral("0000001"), QStringLiteral("001"),
                                    QStringLiteral("Stavby Novák"), QStringLiteral("000123"),
                                    QStringLiteral("0000000041"), pohyby::OpeZapujcka, 7.5, 21.0,
                                    5.0, text::Clock::today()));
    // A loan and a receipt of today, for the commands on a stored document.
    put("PUJ", {{"HLA_DO1", QStringLiteral("0000000041")}, {"HLA_DAT", text::Clock::today()},
                {"HLA_ODB", QStringLiteral("0000001")}, {"HLA_ODP", QStringLiteral("001")},
                {"HLA_NAC", QStringLiteral("Stavby Novák stavba 001")}, {"HLA_CEN", QStringLiteral("C")}});
    put("PPD", {{"HLA_DO1", QStringLiteral("0000000011")}, {"HLA_DAT", text::Clock::today()},
                {"HLA_ODB", QStringLiteral("000001")}, {"HLA_NAC", QStringLiteral("Alfa Bednění s.r.o.")}});

    hlavni = std::make_unique<TZakladniForm>(data);
    RegisterAllCommands();
    hlavni->show();
    ASSERT_TRUE(activate(hlavni.get()));
    ui::Messages::clearRecorded();
  }

  void TearDown() override {
    hlavni.reset();
    TZakladniForm::clearCommands();
    import.reset();
    ModulyFixture::TearDown();
  }

  void setTypSel(const char* typ, const char* sel) {
    db::Table t(data.database(), QStringLiteral("TYP"));
    ASSERT_TRUE(t.open());
    ASSERT_TRUE(t.locate(QStringLiteral("TYP_TYP"), QString::fromLatin1(typ)));
    t.edit();
    t["TYP_SEL"] = QString::fromLatin1(sel);
    ASSERT_TRUE(t.post());
  }

  void customer(const char* ext, const char* name, std::initializer_list<const char*> kody) {
    put("EXT", {{"EXT_KOD", QString::fromLatin1(ext)}, {"EXT_NAC", QString::fromUtf8(name)},
                {"EXT_CIS", int(kody.size())}, {"EXT_CEP", QStringLiteral("C")},
                {"EXT_CEN", QStringLiteral("A")}, {"EXT_FUH", QStringLiteral("P")}});
    for (const char* k : kody)
      put("EXP", {{"POS_HLA", QString::fromLatin1(ext)}, {"POS_KOD", QString::fromLatin1(k)},
                  {"POS_FIR", QString::fromUtf8(name) + QStringLiteral(" stavba ") +
                                  QString::fromLatin1(k)}});
  }
};
