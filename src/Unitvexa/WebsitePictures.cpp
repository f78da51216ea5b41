#include "Unitvexa.h"

void Tfrmvexa::chk3Click(QObject *) {}
void Tfrmvexa::chk4Click(QObject *) {}
void Tfrmvexa::chk5Click(QObject *) {}
void Tfrmvexa::chk6Click(QObject *) {}
void Tfrmvexa::btn8Click(QObject *) {}
