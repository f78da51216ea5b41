#include "Unitvexa.h"

void Tfrmvexa::btngunpingClick(QObject *) {}
void Tfrmvexa::tmr1Timer(QObject *) {}
void Tfrmvexa::btn7Click(QObject *) {}
