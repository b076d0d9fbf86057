// The accounting batch file of a period (exportucto) and its dialog.
//
// Every check comes before anything is written: the accounting codes of the
// settings fit their 8 columns, the batch number its 4, the records their
// 6-digit numbers. The records are built in memory and go through the one
// write routine of the program, so a failed write leaves no file that looks
// complete and an older file stays as it was. A text longer than its field
// is cut at the field: no record is ever longer or shorter than 458.

#include "transfer/exportucto.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "catalogs/odb_kod.h"
#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/file/safefile.h"
#include "platform/text/clock.h"
#include "platform/text/cp1250.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messages.h"
#include "transfer/prenos_mapy.h"
#include "transfer/tdataimport.h"

namespace ucto {

namespace {

// A record built field by field; each field takes exactly its width.
class Zaznam {
 public:
  // Left-aligned (filled with blanks on the right), cut at the width.
  Zaznam& vlevo(int sirka, const QString& t) {
    // left() has to come first: leftJustified alone pads a short text but lets a longer one push
    // the later fields out of their columns.
    text_ += t.left(sirka).leftJustified(sirka, QLatin1Char(' '));
    return *this;
  }
  // Right-aligned (filled with blanks on the left); a longer text is cut to
  // its first characters.
  Zaznam& vpravo(int sirka, const QString& t) {
    text_ += t.left(sirka).rightJustified(sirka, QLatin1Char(' '));
    return *this;
  }
  Zaznam& mezery(int sirka) { return vlevo(sirka, QString()); }
  QByteArray bajty() const {
    // Widths are counted in characters up to here, so the code page must give one byte per
    // character. Q_ASSERT does nothing in release builds; run a changed field list in a debug
    // build.
    const QByteArray b = text::toCp1250(text_);
    Q_ASSERT(b.size() == DelkaZaznamu);
    return b;
  }

 private:
  QString text_;
};

// An invalid date becomes 30.12.1899, day zero of OLE dates, so the field keeps its 10 characters.
QString datum(const QDate& d) {
  return (d.isValid() ? d : QDate(1899, 12, 30)).toString(QStringLiteral("dd.MM.yyyy"));
}

// 20 characters of text, 7 of month and year and 3 blanks fill the 30-column field exactly.
QString obdobi(const QDate& d) {
  return QStringLiteral("Pujcovna bedneni za ") + d.toString(QStringLiteral("MM.yyyy")) +
         QStringLiteral("   ");
}

}  // namespace

QString Castka(double v) {
  // The comparison also catches negative zero: -0.001 rounds to -0.0 and is written as "0.00", not
  // "-0.00". QString::number writes a decimal point whatever the locale.
  const double r = text::roundHalfAway(v, 2);
  return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

// Returns one record for an internal invoice and two for the others. cislo is the number of the
// first; the caller must have checked that the numbers, the batch and the amounts fit, since the
// field writers cut silently.
std::vector<QByteArray> Zaznamy(const Faktura& f, const Nastaveni& n, int cislo) {
  const auto castka = [](double v) { return Castka(v); };
  const QString doklad = f.cislo.trimmed();
  // Writes the 48 characters that both kinds of record start with. poradi is added to cislo, so
  // the second record of an invoice gets the next number.
  auto zacatek = [&](Zaznam& z, const QString& druhe, const char* typ, int poradi) {
    z.vlevo(10, datum(f.vystaveno))
        .vlevo(10, druhe)
        .vlevo(3, QString::fromLatin1(typ))
        .vpravo(6, QString::number(cislo + poradi))
        .vpravo(4, QString::number(n.davka))
        .mezery(5)
        .vpravo(10, doklad);
  };
  if (f.interni) {
    Zaznam z;
    // An internal invoice carries no due date; the blank date keeps its dots and its 10 columns.
    zacatek(z, QStringLiteral("  .  .    "), "204", 0);
    // Both halves of the record carry the same total, so one record balances by itself. The "K
    // tizi" text is 7 + 8 + 7 + 8 = 30 characters, which is why both codes are padded to 8 inside
    // it.
    z.vpravo(17, castka(f.celkem))
        .vlevo(1, QStringLiteral("+"))
        .vlevo(15, QStringLiteral("818101"))
        .vlevo(30, obdobi(f.vystaveno))
        .vpravo(8, f.zakazkaMista.trimmed())
        .mezery(10)
        .mezery(2)
        .mezery(8)
        .mezery(24)
        .vpravo(8, f.uctMista.trimmed())
        .mezery(8)
        .vpravo(4, QStringLiteral("1"))
        .vpravo(17, castka(f.celkem))
        .vlevo(1, QStringLiteral("+"))
        .vlevo(15, QStringLiteral("902101"))
        .vlevo(30, QStringLiteral("K tizi ") + f.zakazkaMista.left(8).leftJustified(8) +
                       QStringLiteral(" k.pol.") + f.uctMista.left(8).leftJustified(8))
        .vlevo(8, n.orgPrvek)
        .mezery(8)
        .mezery(2)
        .mezery(34)
        .vlevo(8, n.kodInt)
        .mezery(8)
        .vpravo(4, QStringLiteral("1"))
        .mezery(68)
        .mezery(10)
        .mezery(4)
        .vlevo(12, QStringLiteral("BEDNENI_D6"))
        .mezery(46);
    return {z.bajty()};
  }
  std::vector<QByteArray> r;
  // The first record holds the whole amount against the base, the second holds zero against the
  // VAT. With base 1000 and VAT 210 that gives 1210.00 / 1000.00 and 0.00 / 210.00, so each half
  // adds up to 1210.00 over the pair.
  for (int druhy = 0; druhy < 2; ++druhy) {
    const QString strana = QString::number(druhy + 1);
    Zaznam z;
    zacatek(z, datum(f.splatnost), "501", druhy);
    // zakazka matters only here, where it picks the account of the VAT record. The code kodExt
    // goes with the base record alone; the VAT record leaves those 8 columns blank.
    z.vpravo(17, druhy ? castka(0) : castka(f.zaklad + f.dph))
        .vlevo(1, QStringLiteral("+"))
        .vlevo(15, QStringLiteral("311101"))
        .vlevo(30, obdobi(f.vystaveno))
        .vlevo(8, n.orgPrvek)
        .mezery(10)
        .vlevo(2, QStringLiteral("32"))
        .vlevo(8, f.ico)
        .mezery(24)
        .mezery(8)
        .mezery(8)
        .vpravo(4, strana)
        .vpravo(17, castka(druhy ? f.dph : f.zaklad))
        .vlevo(1, QStringLiteral("+"))
        .vlevo(15, druhy ? (f.zakazka ? QStringLiteral("342102") : QStringLiteral("343102"))
                         : QStringLiteral("602101"))
        .vlevo(30, obdobi(f.vystaveno))
        .vlevo(8, n.orgPrvek)
        .mezery(8)
        .vlevo(2, druhy ? QStringLiteral("53") : QStringLiteral("03"))
        .mezery(34)
        .vlevo(8, druhy ? QString() : n.kodExt)
        .mezery(8)
        .vpravo(4, strana)
        .mezery(68)
        .vpravo(10, doklad)
        .mezery(4)
        .vlevo(12, QStringLiteral("BEDNENI_D6"))
        .mezery(46);
    r.push_back(z.bajty());
  }
  return r;
}

// The line break stands between records and not after the last: two records give 458 + 2 + 458 =
// 918 bytes. No records give an empty array.
QByteArray Soubor(const std::vector<QByteArray>& zaznamy) {
  QByteArray b;
  b.reserve(qsizetype(zaznamy.size()) * (DelkaZaznamu + 2));
  for (size_t i = 0; i < zaznamy.size(); ++i) {
    if (i > 0) b += "\r\n";
    b += zaznamy[i];
  }
  return b;
}

}  // namespace ucto

// ---------------------------------------------------------------- dialog

TExportUctoForm::TExportUctoForm(QWidget* parent) : TSesObdobi(parent, text::Clock::today()) {
  setObjectName(QStringLiteral("ExportUctoForm"));
  setWindowTitle(QString::fromUtf8("Export do účetnictví"));
  ButtonStart->setText(QStringLiteral("Generuj"));
  EditDavka = new TEditLumeta;
  EditDavka->setObjectName(QStringLiteral("EditDavka"));
  EditDavka->setEditType(TEditType::ttInteger);
  EditDavka->setText(QStringLiteral("1"));
  auto* g = new QGridLayout;
  radkyObdobi(g, 0, QString::fromUtf8("Export faktur vystavených od data"),
              QString::fromUtf8("Export faktur vystavených do data"));
  auto* popis = new QLabel(QString::fromUtf8("Číslo dávky "));
  popis->setBuddy(EditDavka);
  g->addWidget(popis, 2, 0);
  g->addWidget(EditDavka, 2, 1);
  auto* lay = new QVBoxLayout(this);
  // The fields were created without a parent. Adding g to the layout installed on the dialog makes
  // the dialog their parent, and it deletes them.
  lay->addLayout(g);
  dokonci(lay, {DateEdit1, DateEdit2, EditDavka}, 360);
}

// Gives -1 for an empty text, for one that is not a number and for one out of range; 0 is a valid
// batch. The 64-bit value is compared with the limit before it is narrowed to int.
int TExportUctoForm::CisloDavky() const {
  bool ok = false;
  const qint64 n = text::Format::strToInt64(EditDavka->text().trimmed(), &ok);
  return ok && n >= 0 && n <= ucto::NejvyssiDavka ? int(n) : -1;
}

// Stops at the first bad field and puts the focus there; the dialog ends with mrOk only when both
// dates and the batch number are valid.
void TExportUctoForm::Start() {
  for (THolbekDateEdit* e : {DateEdit1, DateEdit2})
    if (!e->date().isValid()) {
      // Only an empty date gets a message here; a typed but invalid one just gets the focus back.
      if (e->text().trimmed().isEmpty()) ui::Messages::error(controls::TypedLineEdit::errorText());
      e->setFocus(Qt::OtherFocusReason);
      return;
    }
  if (CisloDavky() < 0) {
    ui::Messages::error(TDataImport::ZpravaCisloDavky());
    EditDavka->setFocus(Qt::OtherFocusReason);
    return;
  }
  setModalResult(ui::mrOk);
}

// ---------------------------------------------------------------- export

QString TDataImport::ZpravaExportUkoncen() { return QString::fromUtf8("Export dat ukončen."); }

// Shared by the dialog and the export, so both name the same limit.
QString TDataImport::ZpravaCisloDavky() {
  return QString::fromUtf8("Číslo dávky musí být celé číslo od 0 do %1.").arg(ucto::NejvyssiDavka);
}

QString TDataImport::ZpravaDlouhyKod(const QString& klic, const QString& hodnota) {
  return QString::fromUtf8(
             "Nastavení %1 = „%2“ má víc než %3 znaků, kolik pojme záznam účetní dávky; "
             "export nebyl proveden.")
      .arg(klic, hodnota)
      .arg(ucto::DelkaKodu);
}

namespace {

// One invoice table of the walk.
struct Tabulka {
  const char* klic;
  bool interni, zakazka;
};
// The order of this table is the order of the records in the batch, and so decides their numbers.
const Tabulka kTabulky[] = {
    {"FAI", true, false}, {"FMI", true, true}, {"FAN", false, false}, {"FMA", false, true}};

using prenos::Kurzor;

// For the texts of the final message only; amounts in the file go through ucto::Castka.
QString penize(double v) { return text::Format::fixed(v, 2); }

}  // namespace

// True means the file was written, even if some invoices were left out and named. False covers a
// refused setting, a cancelled dialog and a failed export.
bool TDataImport::exportucto(int davka, const QDate& od, const QDate& do_, QWidget* opener) {
  // Everything the records carry is checked before anything is written.
  ucto::Nastaveni n;
  n.davka = davka;
  n.kodInt = data_.UctKodInt;
  n.kodExt = data_.UctKodExt;
  n.orgPrvek = data_.UctOrgPrvek;
  const std::pair<const char*, QString> kody[] = {
      {"UctKodInt", n.kodInt}, {"UctKodExt", n.kodExt}, {"UctOrgPrvek", n.orgPrvek}};
  // A long code is refused because the field would cut it to its first 8 characters, which could
  // be a different code.
  for (const auto& [klic, hodnota] : kody)
    if (hodnota.size() > ucto::DelkaKodu) {
      ui::Messages::warning(ZpravaDlouhyKod(QString::fromLatin1(klic), hodnota));
      return false;
    }
  if (davka < 0 || davka > ucto::NejvyssiDavka) {
    ui::Messages::warning(ZpravaCisloDavky());
    return false;
  }
  if (prenosBezi_ || data_.UlohaImportuBezi) {
    ui::Messages::show(ZpravaExportBezi());
    return false;
  }
  // Lets pending repaints through; clicks and keys stay queued, so they cannot start another
  // action from here.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  ui::FileDialogSpec spec;
  spec.folder = slozkaUlozeni_.isEmpty() ? data_.CestaImport.trimmed() : slozkaUlozeni_;
  spec.fileName = QStringLiteral("UNIX.DAV");
  spec.defaultSuffix = QStringLiteral("DAV");
  spec.filter = QStringLiteral("Soubory DAV|*.DAV");
  spec.objectName = QStringLiteral("SaveDialog1");
  const QString soubor = ui::FileDialog::save(opener, spec);
  // Cancelling is not an error and gives no message. The folder is remembered only after the file
  // has been confirmed.
  if (soubor.isEmpty() || !ui::FileDialog::confirmReplace(soubor)) return false;
  slozkaUlozeni_ = QFileInfo(soubor).absolutePath();

  prenosBezi_ = true;
  // Clears the flag on every way out, exceptions included. It lives to the end of the function, so
  // the flag is still set while the closing messages are shown.
  struct Konec {
    bool& b;
    ~Konec() { b = false; }
  } konec{prenosBezi_};
  std::vector<QByteArray> zaznamy;
  QStringList vynechane, jineSazby;
  QString chyba;
  try {
    db::Database& db = data_.database();
    auto ext = Kurzor(db, "EXT", "KOD");
    auto exp = Kurzor(db, "EXP", "KOD");
    for (const Tabulka& t : kTabulky) {
      auto fak = Kurzor(db, t.klic, "DO1");
      for (fak->first(); !fak->eof(); fak->next()) {
        const QDate dvs = (*fak)["HLA_DVS"].asDate();
        // Both ends of the period belong to it. An invoice without a valid issue date is passed
        // over and not listed.
        if (!dvs.isValid() || dvs < od || dvs > do_) continue;
        ucto::Faktura f;
        f.interni = t.interni;
        f.zakazka = t.zakazka;
        f.cislo = (*fak)["HLA_DO1"].asString();
        f.vystaveno = dvs;
        f.splatnost = (*fak)["HLA_DSP"].asDate();
        f.celkem = (*fak)["HLA_CUH"].asFloat();
        f.zaklad = (*fak)["HLA_Z22"].asFloat();
        f.dph = (*fak)["HLA_D22"].asFloat();
        const QString odb = (*fak)["HLA_ODB"].asString(), pob = (*fak)["HLA_ODP"].asString();
        const bool mamePobocku = exp->findKey({odb, pob});
        // An internal invoice needs only its branch row. ext is then not positioned for it, which
        // is why the company number is read only for the other kinds.
        const bool mameOdberatele = t.interni || ext->findKey({odb});
        if (!mamePobocku || !mameOdberatele) {
          // A left-out invoice takes no record number, so the numbering of the batch has no gap.
          vynechane << QStringLiteral("%1 (%2/%3)").arg(f.cislo.trimmed(), odb.trimmed(), pob.trimmed());
          continue;
        }
        f.zakazkaMista = (*exp)["POS_ZAK"].asString();
        f.uctMista = (*exp)["POS_PO1"].asString();
        if (!t.interni) {
          f.ico = (*ext)["EXT_ICO"].asString();
          // Only the standard rate has its columns: the other rates are
          // named for the accounting office to book by hand.
          const double z05 = (*fak)["HLA_Z05"].asFloat(), d05 = (*fak)["HLA_D05"].asFloat(),
                       z00 = (*fak)["HLA_Z00"].asFloat();
          QStringList castky;
          // Amounts under half a hundredth would round to 0.00 and are not worth naming; fabs
          // keeps negative ones in. The invoice is still exported with its standard-rate part.
          if (std::fabs(z05) >= 0.005) castky << QString::fromUtf8("základ snížené sazby ") + penize(z05);
          if (std::fabs(d05) >= 0.005) castky << QString::fromUtf8("DPH snížené sazby ") + penize(d05);
          if (std::fabs(z00) >= 0.005) castky << QString::fromUtf8("základ nulové sazby ") + penize(z00);
          if (!castky.isEmpty())
            jineSazby << QStringLiteral("%1 (%2)").arg(f.cislo.trimmed(), castky.join(QStringLiteral(", ")));
        }
        // An amount is never cut: one that needs more than its 17 columns
        // stops the export.
        for (double v : {f.celkem, f.zaklad + f.dph, f.zaklad, f.dph})
          if (ucto::Castka(v).size() > ucto::SirkaCastky)
            throw db::Error(QString::fromUtf8("částka %1 faktury %2 se nevejde do záznamu")
                                .arg(ucto::Castka(v), f.cislo.trimmed()));
        const int pocet = f.interni ? 1 : 2;
        // Checked before the records are built, because a number too long for its 6 columns would
        // be cut. The file is opened after the walk, so throwing here leaves the disk untouched.
        if (int(zaznamy.size()) + pocet > ucto::NejvicZaznamu)
          throw db::Error(QString::fromUtf8("dávka by měla víc než %1 záznamů").arg(ucto::NejvicZaznamu));
        // Numbers run on across all tables: with three records already stored, an invoice of two
        // records gets 4 and 5.
        for (QByteArray& z : ucto::Zaznamy(f, n, int(zaznamy.size()) + 1)) zaznamy.push_back(std::move(z));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      }
    }
    file::SafeFile f(soubor);
    // The steps stop at the first that fails, and reason() then tells why. A period without
    // invoices comes here too, with empty content.
    if (!f.open() || !f.write(ucto::Soubor(zaznamy)) || !f.commit()) chyba = f.reason();
  } catch (const db::Error& e) {
    chyba = e.message();
  } catch (const std::exception& e) {
    chyba = QString::fromLocal8Bit(e.what());
  }
  if (!chyba.isEmpty()) {
    ui::Messages::warning(ZpravaExportSelhal(soubor, chyba));
    return false;
  }
  // Left-out invoices and amounts in other rates do not undo the export; they are added to the
  // success message so that someone can deal with them by hand.
  QString zprava = ZpravaExportUkoncen();
  if (!vynechane.isEmpty())
    zprava += QString::fromUtf8("\nVynechané faktury (odběratel nebo pobočka není v evidenci): ") +
              vynechane.join(QStringLiteral(", "));
  if (!jineSazby.isEmpty())
    zprava += QString::fromUtf8("\nFaktury s částkami v jiné než základní sazbě DPH, které dávka "
                                "nenese (zaúčtujte je ručně): ") +
              jineSazby.join(QStringLiteral("; "));
  ui::Messages::show(zprava);
  return true;
}
