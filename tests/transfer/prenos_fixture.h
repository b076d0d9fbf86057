#pragma once
// The store of the stock documents (tests/stock/skl_fixture.h) with what
// the transfer files need: the import folder, the branches, issue and
// receipt types, the rights of the branch documents, the main-window
// commands of the transfers; helpers that answer the file dialogs, read
// the written files and build files to import.

#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileDialog>
#include <QMap>

#include "core/windows/zakladniform.h"
#include "platform/text/cp1250.h"
#include "platform/ui/filedialog.h"
#include "tests/stock/skl_fixture.h"
#include "transfer/windows/prenos_commands.h"

// Texts in failure reports as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The store of another installation (another branch, or the next year)
// with its own modules, empty but for the code lists, the branches and the
// rights of the receipts. While a Prepni guard lives it is the store of the
// running program (Data, DataPujc, DataImport).
struct JinySklad {
  QTemporaryDir dir;
  TData data;
  std::unique_ptr<TDataPujc> pujc;
  std::unique_ptr<TDataImport> import;

  explicit JinySklad(const QString& pobocka) {
    db::ConnectionSpec spec;
    spec.kind = db::ConnectionSpec::Kind::Embedded;
    spec.folder = dir.path();
    spec.schema = db::ConnectionSpec::Schema::Create;
    data.KodVlastniPobocky = pobocka;
    EXPECT_TRUE(data.database().setBranchCode(pobocka));
    EXPECT_TRUE(data.database().open(spec)) << data.database().lastError().toStdString();
    data.UzivatelInicialy = QStringLiteral("TS");
    data.UzivatelKod = QStringLiteral("TS");
    data.CestaImport = dir.path() + QStringLiteral("/Import/");
    data.CestaProgramu = dir.path() + QLatin1Char('/');
    QDir().mkpath(data.CestaImport);
    pujc = std::make_unique<TDataPujc>(data);
    import = std::make_unique<TDataImport>(data, *pujc);
    radky("CEN", {"CEN_KOD", "CEN_NAC"}, {{"A", "Ceník A"}, {"B", "Ceník B"}, {"C", "Ceník C"}});
    radky("ORG", {"ORG_KOD", "ORG_NAC"}, {{"0001", "Centrála"}, {"0002", "Brno"}});
    for (const char* r : {"034", "035", "036", "037", "030", "031", "008"}) {
      db::Table t(data.database(), QStringLiteral("URS"));
      EXPECT_TRUE(t.open());
      t.append();
      t["URS_URT"] = QString::fromLatin1(r);
      t["URS_KOD"] = data.UzivatelKod;
      t["URS_URS"] = 1;
      EXPECT_TRUE(t.post());
    }
    db::Table cis(data.database(), QStringLiteral("CIS"));
    EXPECT_TRUE(cis.open());
    cis.append();
    cis["CIS_PPU"] = QStringLiteral("70");
    cis["CIS_PUJ"] = QStringLiteral("500");
    EXPECT_TRUE(cis.post());
  }
  void radky(const char* klic, std::pair<const char*, const char*> pole,
             std::initializer_list<std::pair<const char*, const char*>> hodnoty) {
    db::Table t(data.database(), QString::fromLatin1(klic));
    EXPECT_TRUE(t.open());
    for (const auto& [a, b] : hodnoty) {
      t.append();
      t[pole.first] = QString::fromUtf8(a);
      t[pole.second] = QString::fromUtf8(b);
      EXPECT_TRUE(t.post());
    }
  }
};

class Prepni {
 public:
  explicit Prepni(JinySklad& s) : data_(Data), pujc_(DataPujc), import_(DataImport) {
    Data = &s.data;
    DataPujc = s.pujc.get();
    DataImport = s.import.get();
  }
  ~Prepni() {
    Data = data_;
    DataPujc = pujc_;
    DataImport = import_;
  }

 private:
  TData* data_;
  TDataPujc* pujc_;
  TDataImport* import_;
};

class PrenosFixture : public SklFixture {
 protected:
  QMap<QString, std::function<void(QWidget*)>> prikazy;

  void SetUp() override {
    SklFixture::SetUp();
    ASSERT_TRUE(QDir().mkpath(data.CestaImport));
    pobocky(true);
    setCounters({{"CIS_VPU", "6"}, {"CIS_PPU", "20"}, {"CIS_PUJ", "300"}});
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
  // A transfer file of the import folder: the XML declaration and the
  // lines, in code page 1250.
  QString soubor(const char* jmeno, const QStringList& r) {
    const QString s = cesta(QString::fromLatin1(jmeno));
    EXPECT_TRUE(zapis(s, radky(QStringList{QStringLiteral(
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")} +
                               r)));
    return s;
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
      vratFokus(d);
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
    ui::Modal::expect(QStringLiteral("QFileDialog"), [](QDialog& d) {
      vratFokus(d);
      return int(ui::mrCancel);
    });
  }
  // Once the dialog has closed, the window that had the keyboard gets it
  // back (the offscreen platform activates no window by itself).
  static void vratFokus(QDialog& d) {
    QPointer<QWindow> pred = QGuiApplication::focusWindow();
    if (!pred || pred == d.windowHandle()) return;
    QObject::connect(&d, &QDialog::finished, [pred] {
      if (!pred || !pred->isVisible()) return;
      pred->requestActivate();
      EXPECT_TRUE(QTest::qWaitFor([pred] { return QGuiApplication::focusWindow() == pred; }, 1000))
          << "the keyboard did not come back to the window of before the dialog";
    });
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

  // The cards of the catalog cases besides 000123 of the fixture: 000124
  // withdrawn (variant 05), 000200 with every value a card can hold
  // (variant 01), 000201 without variants.
  void katalog() {
    addCard(QStringLiteral("000124"), {QStringLiteral("05")}, QString::fromUtf8("Vyřazený panel"),
            50.0, 21.0);
    setFields(QStringLiteral("SOR"), {QStringLiteral("000124")}, {{"SOR_OLD", true}});
    addCard(QStringLiteral("000200"), {QStringLiteral("01")},
            QString::fromUtf8("Stojka č. 2,5 m & \"S\""), 12.5, 21.0, false);
    setFields(QStringLiteral("SOR"), {QStringLiteral("000200")},
              {{"SOR_PC2", 10.25},
               {"SOR_PC3", 1234567.5},
               {"SOR_OLD", false},
               {"SOR_SKU", QStringLiteral("010")},
               {"SOR_VYR", QStringLiteral("ALF")},
               {"SOR_HMO", 2.5},
               {"SOR_BAL", 10},
               {"SOR_DRU", QStringLiteral("100")},
               {"SOR_PSK", QStringLiteral("001")},
               {"SOR_EAN", QStringLiteral("8590000000001")},
               {"SOR_POZ", QString::fromUtf8("Pozn. ř")},
               {"SOR_KOM", true},
               {"SOR_PLO", 0.000001},
               {"SOR_PPO", QDate(2026, 4, 3)},
               {"SOR_MIN", 2.5},
               {"SOR_SLE", 15.0},
               {"SOR_KDO", QString::fromUtf8("A<B'Č")},
               {"SOR_OTV", -3.0}});
    setFields(QStringLiteral("SKL"), {QStringLiteral("000200"), QStringLiteral("01")},
              {{"SKL_MEN", QStringLiteral("CZK")}, {"SKL_KUR", 1.0}, {"SKL_SNC", 8.75}});
    addCard(QStringLiteral("000201"), {}, QStringLiteral("Kotva"), 3.0, 21.0);
  }

  // A row of a table (catalogue key) with the values.
  void radek(const char* klic, std::initializer_list<std::pair<const char*, QVariant>> pole) {
    db::Table t(data.database(), QString::fromLatin1(klic));
    ASSERT_TRUE(t.open());
    t.append();
    for (const auto& [p, v] : pole) t[QString::fromLatin1(p)] = v;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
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
