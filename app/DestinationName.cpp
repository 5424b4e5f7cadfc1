#include "DestinationName.h"

#include <QFileInfo>

namespace {

QString Candidate(const QString& source, qsizetype dot, const QString& insert)
{
    if (dot < 0)
        return source + insert + QStringLiteral(".xls");
    return source.left(dot) + insert + source.mid(dot);
}

} // namespace

QString DefaultDestinationName(const QString& source, const QString& suffix)
{
    const qsizetype nameStart = source.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype lastDot = source.lastIndexOf(QLatin1Char('.'));
    const qsizetype dot = lastDot >= nameStart ? lastDot : -1;
    QString name = Candidate(source, dot, suffix);
    // Every name tried names an existing entry, so the counter ends at the
    // first free one.
    for (uint32_t n = 0; QFileInfo::exists(name); ++n)
        name = Candidate(source, dot, suffix + QStringLiteral("_%1").arg(n));
    return name;
}
