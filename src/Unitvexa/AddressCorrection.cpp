#include "Unitvexa.h"

void Tfrmvexa::btn16Click(QObject *) {}
