#pragma once

#include "CDataContainer.h"

#include <QString>
#include <QStringList>

class CMFSRSProgressStatusListCtrl;

// The data of multiple-file mode, made by the document when the first file
// is added and kept for every later run: the source paths in the order they
// were added, the destination folder, and the progress page's list.
class CMFSDataContainer : public CDataContainer {
public:
    CMFSRSProgressStatusListCtrl* m_pProgressList = nullptr; // not owned
    QStringList m_SourceList;
    QString m_strDestFolder;
};
