#include "Unitvexa.h"

void Tfrmvexa::btn6Click(QObject *) {}
