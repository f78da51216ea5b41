#pragma once

#include <QString>

// Opening folders and addresses in the desktop, and sending files to the trash.
class Shell {
public:
    virtual ~Shell() = default;
    // A folder in the file manager or an address in the default browser; failures are silent.
    virtual void open(const QString &target) = 0;
    // Moves a file or folder to the desktop's trash without any dialog; false when it could not.
    virtual bool trash(const QString &path) = 0;
};

Shell &shell();
Shell *setShell(Shell *s);

class DesktopShell : public Shell {
public:
    void open(const QString &target) override;
    bool trash(const QString &path) override;
};
