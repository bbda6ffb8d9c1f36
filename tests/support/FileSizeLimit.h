#pragma once

#include <QtGlobal>

// While one lives, no file of the process can grow beyond the given number of bytes: a write past
// the limit fails as on a full disk (Unix; elsewhere it does nothing and active() is false).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return m_active; }

private:
    bool m_active = false;
    quint64 m_previous = 0;
    void (*m_previousHandler)(int) = nullptr;
};
