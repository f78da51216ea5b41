#include "Unitvexa.h"

void Tfrmvexa::btn3Click(QObject *) {}
