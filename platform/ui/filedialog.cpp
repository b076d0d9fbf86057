#include "platform/ui/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QShowEvent>

#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace ui {
namespace {

// Stands centred over the window it belongs to, or where the window that
// closed just before it stood (Modal::placeOver).
class Dialog : public QFileDialog {
 public:
  explicit Dialog(QWidget* owner) : QFileDialog(owner), owner_(owner) {}

 protected:
  void showEvent(QShowEvent* e) override {
    QFileDialog::showEvent(e);
    if (!e->spontaneous()) Modal::placeOver(*this, owner_);
  }

 private:
  QPointer<QWidget> owner_;
};

QString run(QWidget* parent, const FileDialogSpec& spec, bool save) {
  // The dialog belongs to the window worked in now: the caller's window, or
  // a window open over it; a caller's window that has closed meanwhile
  // gives way too.
  QWidget* owner = Modal::currentWindow();
  if (!owner && parent && parent->window()->isVisible()) owner = parent->window();
  if (!owner) owner = Messages::ownerWindow();
  Dialog dlg(owner);
  dlg.setObjectName(spec.objectName);
  dlg.setWindowTitle(!spec.title.isEmpty() ? spec.title
                     : save ? QString::fromUtf8("Uložit soubor")
                            : QString::fromUtf8("Otevřít soubor"));
  // Scripts need the widget dialog; a person gets the desktop's own.
  if (Modal::testMode()) dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!spec.filter.isEmpty()) dlg.setNameFilter(FileDialog::qtFilter(spec.filter));
  if (!spec.defaultSuffix.isEmpty()) {
    QString suffix = spec.defaultSuffix;
    while (suffix.startsWith(QLatin1Char('*')) || suffix.startsWith(QLatin1Char('.')))
      suffix.remove(0, 1);
    dlg.setDefaultSuffix(suffix);
  }
  if (!spec.folder.isEmpty() && QFileInfo(spec.folder).isDir()) dlg.setDirectory(spec.folder);
  if (!spec.fileName.isEmpty()) dlg.selectFile(spec.fileName);
  if (Modal::run(dlg) != QDialog::Accepted) return {};
  const QStringList files = dlg.selectedFiles();
  if (files.isEmpty()) return {};
  const QString file = files.first();
  if (QFileInfo(file).isDir()) return {};
  if (!save && !QFileInfo(file).isFile()) return {};
  return QDir::cleanPath(file);
}

}  // namespace

QString FileDialog::open(QWidget* parent, const FileDialogSpec& spec) {
  return run(parent, spec, false);
}

QString FileDialog::save(QWidget* parent, const FileDialogSpec& spec) {
  return run(parent, spec, true);
}

QString FileDialog::qtFilter(const QString& filter) {
  const int bar = filter.indexOf(QLatin1Char('|'));
  if (bar < 0) return filter;
  const QString description = filter.left(bar).trimmed();
  const QString pattern = filter.mid(bar + 1).trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
  // A description that shows its pattern already keeps its text.
  if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'), Qt::CaseInsensitive))
    return description;
  return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

QString FileDialog::replaceQuestion(const QString& fileName) {
  return QString::fromUtf8("Soubor %1 již existuje.\nChcete jej nahradit ?")
      .arg(QDir::toNativeSeparators(fileName));
}

bool FileDialog::confirmReplace(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) return true;
  return Messages::ask(replaceQuestion(fileName), Messages::Yes | Messages::No) == Messages::Yes;
}

}  // namespace ui
