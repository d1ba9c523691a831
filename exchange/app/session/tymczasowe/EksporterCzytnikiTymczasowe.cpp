// Temporary: the exporter's readers are written on another branch. Until
// they are merged these empty ones let the program link; an export then
// finds no data and says so. Delete this file when the readers land (the
// link reports the duplicates otherwise).
#include "exchange/export/SklIntEksporter.h"

void SklIntEksporter::EksportujKontrahentow() {}
void SklIntEksporter::EksportujTowary() {}
