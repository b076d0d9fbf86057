#pragma once
// What the print-selection dialogs (reports/vybertisku.h) read and set in
// the report module (TDataSestavy, reports/tdatasestavy.h), which is one:
// the data module whose main printer they choose, the preview of the next
// run and the choices each dialog keeps from one print to the next.

#include <QString>
#include <QStringList>
#include <map>

class TData;

class VolbyTiskuDokladu {
 public:
  virtual ~VolbyTiskuDokladu() = default;

  // The data module of the run (its main printer index).
  virtual TData& data() = 0;
  // The preview box of a dialog: the preview flag of the parameters and the
  // engine's destination of the next run (preview, or else the printer).
  virtual void nastavNahled(bool nahled) = 0;

  // The choices of each print dialog kept from one print to the next for
  // the rest of the run: the preview box and the copy counts (by the
  // field's place). A dialog stores them when it is confirmed.
  struct VolbyTisku {
    bool nahled = false;
    QStringList pocty;
  };
  std::map<QString, VolbyTisku> PosledniVolbyTisku;  // by the dialog's class
};
