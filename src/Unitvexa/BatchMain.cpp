#include "Unitvexa.h"

void Tfrmvexa::btn5Click(QObject *) {}
