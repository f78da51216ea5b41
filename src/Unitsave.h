#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The save-location dialog: edtdir holds the save root every saving operation reads.
class Tfrmsave : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsave(QWidget *parent = nullptr);

    QPushButton *btn2 = nullptr;
    QGroupBox *grp1 = nullptr;
    QLineEdit *edtdir = nullptr;
    QLabel *lbl3 = nullptr;

    void lbl3Click(QObject *Sender);
    void btn2Click(QObject *Sender);
};

extern Tfrmsave *frmsave;
