#pragma once
// Pictures of the views kept for a look: saved under $TIVALO_PNG_DIR when
// that variable names a folder, else dropped.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace viewtest {

inline void Keep(const QImage& image, const char* name)
{
    const QByteArray dir = qgetenv("TIVALO_PNG_DIR");
    if (!dir.isEmpty()) image.save(QString::fromLocal8Bit(dir) + "/" + name);
}

}  // namespace viewtest
