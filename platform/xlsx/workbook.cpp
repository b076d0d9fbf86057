/*
 * Collects cells and column widths per sheet in memory, and on save passes them to libxlsxwriter,
 * which builds a temporary file that replaces the target once it proves complete. Adding a sheet
 * yields the index that later writes need; writes with an unknown index or a negative position are
 * dropped silently. A cell holds its value and an optional count of decimals, and save picks the
 * cell type and number format from the two. Datasets are copied in through the same public calls.
 */
#include "platform/xlsx/workbook.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cmath>
#include <map>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/schema.h"
#include "platform/file/safefile.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"

namespace xlsx {

struct Workbook::Impl {
  struct Cell {
    QVariant value;
    int decimals = -1;  // a number shown with these fixed decimals
  };
  struct Sheet {
    QString name;
    // Keyed by row, then column, so save walks the sheet row by row; a second write to a position
    // replaces the first.
    std::map<std::pair<int, int>, Cell> cells;
    std::map<int, double> widths;
  };
  std::vector<Sheet> sheets;
};

Workbook::Workbook(const QString& path) : path_(path), d_(std::make_unique<Impl>()) {}
Workbook::~Workbook() = default;

int Workbook::addSheet(const QString& name) {
  QString n = name;
  for (QChar c : QStringLiteral("[]:*?/\\")) n.replace(c, QLatin1Char('_'));
  n = n.trimmed();
  if (n.isEmpty()) n = QStringLiteral("List");
  n = n.left(31);
  QSet<QString> used;
  // Names are compared in lower case because Excel takes "List" and "list" for the same sheet.
  for (const auto& s : d_->sheets) used.insert(s.name.toLower());
  QString unique = n;
  // A second "List" becomes "List (2)". A name of 31 characters is cut to 27 first, so that the
  // suffix of 4 still fits the limit.
  for (int i = 2; used.contains(unique.toLower()); ++i) {
    const QString suffix = QStringLiteral(" (%1)").arg(i);
    unique = n.left(31 - suffix.size()) + suffix;
  }
  d_->sheets.push_back({unique, {}, {}});
  return int(d_->sheets.size() - 1);
}

int Workbook::sheetCount() const { return int(d_->sheets.size()); }

QString Workbook::sheetName(int sheet) const {
  return sheet >= 0 && sheet < sheetCount() ? d_->sheets[size_t(sheet)].name : QString();
}

void Workbook::write(int sheet, int row, int column, const QVariant& value) {
  if (sheet < 0 || sheet >= sheetCount() || row < 0 || column < 0) return;
  // Returning here also means that a null does not clear a value written to the same cell before.
  if (!value.isValid() || value.isNull()) return;
  d_->sheets[size_t(sheet)].cells[{row, column}] = {value, -1};
}

void Workbook::writeNumber(int sheet, int row, int column, double value, int decimals) {
  if (sheet < 0 || sheet >= sheetCount() || row < 0 || column < 0) return;
  // Negative decimals mean no fixed format; infinities and NaN cannot be rounded. Both are kept as
  // plain values.
  if (decimals < 0 || !std::isfinite(value)) return write(sheet, row, column, value);
  // + 0.0: a value that rounds to nothing is 0, never -0.
  d_->sheets[size_t(sheet)].cells[{row, column}] = {text::roundHalfAway(value, decimals) + 0.0,
                                                    decimals};
}

void Workbook::setColumnWidth(int sheet, int column, double characters) {
  if (sheet < 0 || sheet >= sheetCount() || column < 0) return;
  d_->sheets[size_t(sheet)].widths[column] = characters;
}

namespace {

// The Czech words for what the library reports. When the library's last
// failing call was a write of the file, errno tells more (a full disk).
QString duvodKnihovny(lxw_error rc, int chyba) {
  switch (chyba) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EROFS:
    case EACCES:
    case EIO:
    case EFBIG: return file::reasonText(chyba);
    default: break;
  }
  switch (rc) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QString::fromUtf8("nedostatek paměti");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
      return QString::fromUtf8("pomocné soubory sešitu nelze vytvořit ve složce dočasných souborů");
    default: return QString::fromUtf8("sešit nelze dokončit");
  }
}

// A complete .xlsx ends with the end record of its zip directory.
bool celySesit(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() < 22) return false;
  if (!f.seek(f.size() - 22)) return false;
  return f.read(4) == QByteArray("PK\x05\x06", 4);
}

}  // namespace

bool Workbook::save(QString* error) {
  file::SafeFile soubor(path_);
  // For failures once the temporary file is open: the reason goes through soubor, whose
  // errorString the caller gets, and returning its false skips the commit.
  auto fail = [&](const QString& why) {
    soubor.setFailure(why);
    if (error) *error = soubor.errorString();
    return false;
  };
  // The library writes a temporary file beside the target, which takes the
  // target's name only when the whole workbook is in it.
  const QString temp = soubor.openForWriter();
  if (temp.isEmpty()) {
    if (error) *error = soubor.errorString();
    return false;
  }
  const QByteArray tempName = QFile::encodeName(temp);
  // Successful calls need not reset errno, so a value left from earlier work would be reported as
  // the reason.
  errno = 0;
  lxw_workbook* wb = workbook_new(tempName.constData());
  if (!wb) return fail(duvodKnihovny(LXW_ERROR_CREATING_XLSX_FILE, errno));
  // Formats belong to the workbook and are freed with it by workbook_close.
  lxw_format* dateFormat = workbook_add_format(wb);
  format_set_num_format(dateFormat, "dd.mm.yyyy");
  lxw_format* timeFormat = workbook_add_format(wb);
  format_set_num_format(timeFormat, "dd.mm.yyyy hh:mm:ss");
  // One format per number of fixed decimals: "0", "0.00", "0.000" ...
  std::map<int, lxw_format*> numberFormats;
  auto numberFormat = [&](int decimals) {
    // A new count inserts a null pointer, and the reference puts the created format into the map.
    // So 2 gives the code "0.00" once, however many cells use it.
    lxw_format*& f = numberFormats[decimals];
    if (!f) {
      f = workbook_add_format(wb);
      const QByteArray code =
          decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
      format_set_num_format(f, code.constData());
    }
    return f;
  };
  // A workbook file needs at least one sheet. The one added here stays in this object after the
  // save.
  if (d_->sheets.empty()) addSheet(QStringLiteral("List"));
  for (const auto& s : d_->sheets) {
    const QByteArray name = s.name.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
    if (!ws) {
      // Closing frees the library's memory; its result no longer matters, as the save has failed
      // already.
      workbook_close(wb);
      return fail(QString::fromUtf8("list %1 nelze přidat").arg(s.name));
    }
    for (const auto& [col, w] : s.widths) worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), w, nullptr);
    for (const auto& [pos, cell] : s.cells) {
      const auto row = lxw_row_t(pos.first);
      const auto col = lxw_col_t(pos.second);
      const QVariant& v = cell.value;
      // Only writeNumber sets decimals, so the value here is a double already rounded.
      if (cell.decimals >= 0) {
        worksheet_write_number(ws, row, col, v.toDouble(), numberFormat(cell.decimals));
        continue;
      }
      switch (v.typeId()) {
        case QMetaType::Bool:
          worksheet_write_boolean(ws, row, col, v.toBool(), nullptr);
          break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
          // Spreadsheet numbers are doubles: integers beyond 2^53 may lose their last digits.
          worksheet_write_number(ws, row, col, v.toDouble(), nullptr);
          break;
        // The binary sum of 0.1 and 0.7 is 0.7999999999999999; printing it to 15 digits and
        // reading it back gives 0.8.
        case QMetaType::Double:
        case QMetaType::Float:
          // 0.1 + 0.7 is 0.8 here as everywhere the system shows it.
          worksheet_write_number(ws, row, col, QString::number(v.toDouble(), 'g', 15).toDouble(),
                                 nullptr);
          break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
          const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
                                                              : v.toDateTime();
          if (!dt.isValid()) break;
          lxw_datetime t = {dt.date().year(), dt.date().month(), dt.date().day(),
                            dt.time().hour(), dt.time().minute(),
                            double(dt.time().second()) + dt.time().msec() / 1000.0};
          // A date-time that falls exactly on midnight is shown as a date alone.
          worksheet_write_datetime(ws, row, col, &t,
                                   dt.time() == QTime(0, 0) ? dateFormat : timeFormat);
          break;
        }
        default: {
          const QByteArray text = v.toString().toUtf8();
          // An empty text leaves no cell at all.
          if (!text.isEmpty()) worksheet_write_string(ws, row, col, text.constData(), nullptr);
          break;
        }
      }
    }
  }
  errno = 0;
  const lxw_error rc = workbook_close(wb);
  // Taken straight after the close, before another call can overwrite it.
  const int chyba = errno;
  if (rc != LXW_NO_ERROR) return fail(duvodKnihovny(rc, chyba));
  // Must come before the commit, after which the old file would already be replaced.
  if (!celySesit(temp)) return fail(QString::fromUtf8("sešit je neúplný"));
  if (!soubor.commit()) {
    if (error) *error = soubor.errorString();
    return false;
  }
  return true;
}

int addDataset(Workbook& wb, const QString& sheetName, db::Dataset& ds) {
  const int sheet = wb.addSheet(sheetName);
  // Positions in this list are sheet columns, its values are field indexes: with field 1 of 0, 1,
  // 2 hidden it holds 0 and 2, and field 2 lands in column 1.
  std::vector<int> fields;
  const auto& defs = ds.fieldDefs();
  for (size_t i = 0; i < defs.size(); ++i)
    if (defs[i].visible && !defs[i].isLookup() && defs[i].type != db::FieldType::Blob)
      fields.push_back(int(i));
  for (size_t c = 0; c < fields.size(); ++c) {
    const auto& f = defs[size_t(fields[c])];
    wb.write(sheet, 0, int(c), f.label.isEmpty() ? f.name : f.label);
  }
  // A dataset that is not active still leaves a sheet with its headings.
  if (!ds.active()) return 0;
  // Worked out once per column, not again for each cell.
  std::vector<int> decimals;
  for (int i : fields) decimals.push_back(text::Format::fixedDecimals(defs[size_t(i)].displayFormat));
  // Made before the loop moves the dataset, so that the position it keeps is the caller's.
  db::TableState keep(ds);
  int row = 1;
  for (ds.first(); !ds.eof(); ds.next(), ++row)
    for (size_t c = 0; c < fields.size(); ++c) {
      const auto& f = defs[size_t(fields[c])];
      QVariant v = ds.value(fields[c]);
      // A date field can deliver a date-time; dropping the time keeps its cells in the date
      // format.
      if (f.type == db::FieldType::Date && v.isValid() && !v.isNull())
        v = v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().date()) : v;
      if (f.type == db::FieldType::Float && v.isValid() && !v.isNull())
        wb.writeNumber(sheet, row, int(c), v.toDouble(), decimals[c]);
      else
        wb.write(sheet, row, int(c), v);
    }
  // The count starts at 1, below the headings, and ends one past the last row.
  return row - 1;
}

}  // namespace xlsx
