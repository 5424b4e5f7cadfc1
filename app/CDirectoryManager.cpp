/*
 * Makes a folder path level by level. It calls mkdir on each prefix that ends before a '/', then
 * on the whole path. Success means only that the path is a folder afterwards.
 */
#include "CDirectoryManager.h"

#include <QDir>
#include <QFileInfo>

bool CDirectoryManager::CreateDirectoryPath(const QString& path) const
{
    if (!path.contains(QLatin1Char('/')))
        return false;
    QDir dir;
    for (qsizetype at = path.indexOf(QLatin1Char('/')); at >= 0;
         at = path.indexOf(QLatin1Char('/'), at + 1)) {
        if (at > 0)
            dir.mkdir(path.left(at));
    }
    dir.mkdir(path);
    return QFileInfo(path).isDir();
}
