/*
 * Builds the non-modal "保存位置" dialog that holds the save root in edtdir, which starts as "E:/". A
 * click on the "更改" label reaches lbl3Click through an event filter, and the confirm button
 * reaches btn2Click through a connection; both calls run inside Application::Guard. Other code
 * reads the root from edtdir, and the benchmarks set it directly.
 */
#include "Unitsave.h"

#include "Unitvexa/Layout.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QMouseEvent>

// Stays null until a caller creates the form and assigns it here; the benchmarks do so before
// showing the main window.
Tfrmsave *frmsave = nullptr;

namespace {
// "更改" is a label that acts on a click.
class ClickFilter : public QObject {
public:
    // The filter is parented to the form, so it is deleted along with it.
    ClickFilter(Tfrmsave *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only a left-button release acts, and returning true consumes it; presses, other buttons
        // and every other event pass through to the label unchanged.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            Application::Guard([this] { m_form->lbl3Click(m_form->lbl3); });
            return true;
        }
        return false;
    }

private:
    Tfrmsave *m_form;
};
} // namespace

Tfrmsave::Tfrmsave(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsave"));
    Layout L(this);
    setFont(L.font(13));
    setWindowTitle(QStringLiteral("保存位置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);

    // Declared order is the tab order: the button first.
    btn2 = L.button(QStringLiteral("btn2"), QStringLiteral("确定"), this);
    L.place(btn2, 183, 120, 82, 33);
    grp1 = new QGroupBox(QStringLiteral("点击更改保存路径"), this);
    grp1->setObjectName(QStringLiteral("grp1"));
    L.place(grp1, 20, 24, 409, 73);
    edtdir = L.edit(QStringLiteral("edtdir"), QStringLiteral("E:/"), grp1);
    L.place(edtdir, 20, 34, 322, 24);
    lbl3 = L.label(QStringLiteral("lbl3"), QStringLiteral("更改"), grp1);
    L.place(lbl3, 349, 38, 32, 16);
    QFont linkFont = L.font(13);
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    lbl3->setFont(linkFont);
    lbl3->setCursor(Qt::PointingHandCursor);
    lbl3->setForegroundRole(QPalette::Highlight);
    lbl3->adjustSize();
    // Puts the edit after the button, so the button, which is created first, receives focus first.
    setTabOrder(btn2, edtdir);

    lbl3->installEventFilter(new ClickFilter(this));
    connect(btn2, &QPushButton::clicked, this, [this] { Application::Guard([this] { btn2Click(btn2); }); });

    // The size is fixed and given in layout units, which px converts for the current font and
    // screen.
    setFixedSize(L.px(449), L.px(173));
    L.centre();
}

void Tfrmsave::lbl3Click(QObject *)
{
    // No folder is preselected; a cancelled choice keeps the current save root rather than
    // emptying it.
    QString directory;
    // A choice that returns true but is empty is ignored in the same way as a cancel.
    if (dialogs().selectDirectory(QStringLiteral("请选择要保存的位置！"), directory) && !directory.isEmpty())
        edtdir->setText(directory);
}

void Tfrmsave::btn2Click(QObject *)
{
    // Only hides the dialog; edtdir keeps its text for the next collection.
    close();
}
