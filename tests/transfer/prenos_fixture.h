#pragma once
// The store of the stock documents (tests/stock/skl_fixture.h) with what
// the transfer files need: the import folder, the branches, issue and
// receipt types, the rights of the branch documents, the main-window
// commands of the transfers; helpers that answer the file dialogs, read
// the written files and build files to import.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMap>

#include "core/zakladniform.h"
#include "platform/text/cp1250.h"
#include "platform/ui/filedialog.h"
#include "tests/stock/skl_fixture.h"
#include "transfer/prenos_commands.h"

class PrenosFixture : public SklFixture {
 protected:
  QMap<QString, std::function<void(QWidget*)>> prikazy;

  void SetUp() override {
    SklFixture::SetUp();
    ASSERT_TRUE(QDir().mkpath(data.CestaImport));
    for (const char* r : {"034", "035", "036", "037"}) grant(r);
    // The issue types ("0") and the receipt types ("1").
    {
      db::Table typ(data.database(), QStringLiteral("TYP"));
      ASSERT_TRUE(typ.open());
      for (typ.first(); !typ.eof(); typ.next()) {
        typ.edit();
        typ["TYP_SEL"] = QStringLiteral("0");
        ASSERT_TRUE(typ.post());
      }
    }
    {
      db::Table typ(data.database(), QStringLiteral("TYP"));
      ASSERT_TRUE(typ.open());
      for (const char* kod : {"P01", "P02"}) {
        typ.append();
        typ["TYP_TYP"] = QString::fromLatin1(kod);
        typ["TYP_NAC"] = QString::fromUtf8("Příjem ") + QString::fromLatin1(kod);
        typ["TYP_SEL"] = QStringLiteral("1");
        ASSERT_TRUE(typ.post());
      }
    }
    {
      db::Table cis(data.database(), QStringLiteral("CIS"));
      ASSERT_TRUE(cis.open());
      cis.first();
      cis.edit();
      cis["CIS_VPU"] = QStringLiteral("6");
      cis["CIS_PPU"] = QStringLiteral("20");
      cis["CIS_PUJ"] = QStringLiteral("300");
      ASSERT_TRUE(cis.post());
    }
    RegisterTransferCommands(
        [this](const QString& id, std::function<void(QWidget*)> fn) { prikazy.insert(id, fn); });
    ui::Messages::clearRecorded();
  }

  QString cesta(const QString& jmeno) const { return data.CestaImport + jmeno; }

  static QByteArray precti(const QString& soubor) {
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
  }
  // Lines of text in code page 1250 joined by CR LF, without one at the end.
  static QByteArray radky(const QStringList& r) {
    return text::toCp1250(r.join(QStringLiteral("\r\n")));
  }
  static bool zapis(const QString& soubor, const QByteArray& bajty) {
    QFile f(soubor);
    return f.open(QIODevice::WriteOnly) && f.write(bajty) == bajty.size();
  }

  // The next file dialog takes the file (a name in the dialog's folder or a
  // whole path) and is confirmed; what the dialog showed is kept.
  struct Dialog {
    QString titulek, slozka, soubor;
    QStringList filtry;
    QString pripona;
  };
  static void vyberSoubor(const QString& soubor, Dialog* videno = nullptr) {
    ui::Modal::expect(QStringLiteral("QFileDialog"), [soubor, videno](QDialog& d) {
      auto& f = static_cast<QFileDialog&>(d);
      if (videno) {
        videno->titulek = f.windowTitle();
        videno->slozka = QDir(f.directory()).absolutePath();
        const QStringList vybrane = f.selectedFiles();
        videno->soubor = vybrane.isEmpty() ? QString() : QFileInfo(vybrane.first()).fileName();
        videno->filtry = f.nameFilters();
        videno->pripona = f.defaultSuffix();
      }
      f.selectFile(soubor);
      return int(ui::mrOk);
    });
  }
  static void zrusDialog() {
    ui::Modal::expect(QStringLiteral("QFileDialog"), [](QDialog&) { return int(ui::mrCancel); });
  }

  // Runs a command of the main window as its menu item does.
  void prikaz(const char* id) {
    ASSERT_TRUE(prikazy.contains(QString::fromLatin1(id))) << id;
    prikazy[QString::fromLatin1(id)](nullptr);
  }

  // Imports a file through the main-window command.
  void importuj(const QString& soubor) {
    vyberSoubor(soubor);
    prikaz("ImportZapujcek");
  }

  // An item card with prices and variants carrying purchase prices.
  void novaKarta(const QString& kav, const QString& nazev, double pc1,
             std::initializer_list<std::pair<const char*, double>> varianty) {
    QStringList v;
    for (const auto& [ind, snc] : varianty) v << QString::fromLatin1(ind);
    addCard(kav, v, nazev, pc1, 21.0);
    for (const auto& [ind, snc] : varianty)
      setFields(QStringLiteral("SKL"), {kav, QString::fromLatin1(ind)}, {{"SKL_SNC", snc}});
  }
};
