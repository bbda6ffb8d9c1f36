/*
 * Keeps header fields as a list of name and value pairs, searched from the front without regard to
 * case. A missing field and an empty one both read as "", so contains() is what tells them apart.
 */
#include "SimHeaders.h"

#include <QStringList>

QString SimHeaders::value(const QString& name) const
{
    const qsizetype i = indexOf(name);
    return i < 0 ? QString() : m_fields.at(i).second;
}

bool SimHeaders::contains(const QString& name) const
{
    return indexOf(name) >= 0;
}

QStringList SimHeaders::values(const QString& name) const
{
    QStringList result;
    for (const auto& field : m_fields) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            result.append(field.second);
    }
    return result;
}

void SimHeaders::set(const QString& name, const QString& value)
{
    // Removing first means the new field goes to the end, not to the old place: setting A in A, B
    // gives B, A.
    remove(name);
    add(name, value);
}

void SimHeaders::add(const QString& name, const QString& value)
{
    m_fields.append(qMakePair(name, value));
}

void SimHeaders::remove(const QString& name)
{
    m_fields.removeIf([&](const auto& field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
}

qsizetype SimHeaders::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
