#pragma once

#include <QMimeData>
#include <QStringList>
#include <QUrl>

// The local files of a drop, in drop order.
inline QStringList DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}
