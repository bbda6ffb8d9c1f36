#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The header fields of a request or a response, in the order they were sent or set. Names are
// compared without regard to letter case; a name may occur more than once (Set-Cookie).
class SimHeaders
{
public:
    // The value of the first field with the name, "" when there is none.
    QString value(const QString& name) const;
    bool contains(const QString& name) const;
    // Every value of the name, in order.
    QStringList values(const QString& name) const;

    // Replaces every field of the name by one field (appended when there was none).
    void set(const QString& name, const QString& value);
    // Appends a field, keeping those of the same name.
    void add(const QString& name, const QString& value);
    void remove(const QString& name);

    const QList<QPair<QString, QString>>& fields() const { return m_fields; }

private:
    qsizetype indexOf(const QString& name) const;

    QList<QPair<QString, QString>> m_fields;
};
