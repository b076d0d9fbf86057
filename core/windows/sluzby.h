#pragma once
// The card and variant checks of the line editors, which open the item or
// variant picker (TData::VyberSortimentu, TData::VyberVarianty) when the
// typed text is not there.

#include <QString>

class TData;

// True with ffSortiment on the card: a number of six characters found, or
// the card chosen in the picker (the card is remembered, SetLastSor).
bool SorValid(TData& data, const QString& karta);
// True with ffSklad on the variant: found, or chosen in the picker (a
// cancelled picker takes the card's blank variant when it has one).
bool SklValid(TData& data, const QString& karta, const QString& varianta);
