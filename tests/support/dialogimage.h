#pragma once
// Dialog tests render their dialogs offscreen into <build>/dialog-images/ so
// the layouts can be looked at without clicking through the program.

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace testsupport {

inline void SaveDialogImage(QWidget* w, const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../dialog-images");
    QDir().mkpath(dir);
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

} // namespace testsupport
