#include "core/windows/spusteni.h"

#include <QCoreApplication>

#include "core/config.h"
#include "core/ffenginemanager.h"
#include "core/tdata.h"
#include "core/windows/loginform.h"
#include "core/windows/ukaz.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace {

// The login dialog and the check of the name and password it returns.
bool prihlaseniFormularem(TData& data) {
  QString jmeno, heslo;
  {
    TLoginForm form;
    if (ui::Modal::run(form) != ui::mrOk) {  // Storno: end without a message
      data.PrihlaseniZruseno = true;
      return false;
    }
    jmeno = form.LoginName();
    heslo = form.Password();
  }
  QString chyba;
  switch (data.PrihlasHeslem(jmeno, heslo, &chyba)) {
    case TData::Prihlaseni::Prihlasen: return true;
    case TData::Prihlaseni::Neznamy: return false;
    case TData::Prihlaseni::SpatneHeslo:
      ui::Messages::show(QStringLiteral("Neplatné heslo !!!"), ui::Messages::Kind::Error);
      return false;
    case TData::Prihlaseni::Zablokovano:
    case TData::Prihlaseni::Chyba:
      ui::Messages::show(chyba, ui::Messages::Kind::Error);
      return false;
  }
  return false;
}

}  // namespace

void SpustSpravce(TFFEngineManager& engine) {
  engine.ffBaseEngineManagerCreate();
  // Told once: the data module's reading of the same file stays silent.
  // A missing file (a first start) names the commands that make one.
  if (engine.IniChybi)
    ui::Messages::show(engine.IniChyba + QStringLiteral("\n\n") + iniMissingAdvice(engine.CestaProgramu),
                       ui::Messages::Kind::Information);
  else if (!engine.IniChyba.isEmpty())
    ui::Messages::show(engine.IniChyba, ui::Messages::Kind::Error);
  if (!engine.ChybaAliasu.isEmpty()) ui::Messages::error(engine.ChybaAliasu);
  QCoreApplication::processEvents();
}

bool SpustData(TData& data, TFFEngineManager* engine) {
  // A card rebuild shows its progress window from now on.
  data.PrubehRekonstrukce = OknoRekonstrukce();
  Zpravy zpravy;
  const bool ok = data.DataCreate(engine, &zpravy);
  Ukaz(zpravy);
  if (!ok) return false;
  if (!Prihlaseni(data)) {
    data.KonecProgramu = true;
    return false;
  }
  return true;
}

bool Prihlaseni(TData& data) {
  if (data.LoginForm) {
    const QString varovani = data.KontrolaVerzeDatabaze();
    if (!varovani.isEmpty()) ui::Messages::show(varovani, ui::Messages::Kind::Warning);
    return prihlaseniFormularem(data);
  }
  QString chyba;
  if (data.PrihlasJmenemOS(&chyba)) return true;
  if (!chyba.isEmpty()) {
    ui::Messages::show(chyba, ui::Messages::Kind::Error);
    return false;
  }
  return prihlaseniFormularem(data);
}

int KodUkonceniStartu(const TData& data) {
  return data.KonecProgramu && !data.PrihlaseniZruseno ? 1 : 0;
}
