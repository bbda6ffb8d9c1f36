#pragma once

#include <QDateTime>
#include <QString>

// The Espotting engines allow a few keyword downloads a day, so an account window keeps count of
// them: the successful get-bids jobs of engines whose name contains "Espotting" since the window
// was made (an interactive window keeps counting across accounts; a scheduled one starts at 0), and
// the end of the last lookup and of the last successful update, each plus one hour (the zero date,
// 30 December 1899 at midnight, until then). From the third download on, the window logs that the
// limit is reached and downloads all the same.
//
// After each of these events the window writes the three values into the section GetBidsLimit of
// the account's settings file (nothing reads them back).
class GetBidsLimit
{
public:
    int GetBidsNumber() const { return m_iGetBidsNumber; }
    QDateTime NextLookUpTime() const { return m_dtNextLookUpTime; }
    QDateTime NextUpdateTime() const { return m_dtNextUpdateTime; }
    bool limitReached() const { return m_iGetBidsNumber >= 3; }

    void getBidsSucceeded() { ++m_iGetBidsNumber; }
    void lookupEnded(const QDateTime& now) { m_dtNextLookUpTime = now.addSecs(3600); }
    void updateEnded(const QDateTime& now) { m_dtNextUpdateTime = now.addSecs(3600); }

    // Writes GetBidsNumber, GetbidsDate (today, "dd mmmm yyyy"), NextLookUpTime and NextUpdateTime
    // ("dd/mmmm/yyyy" and the long time) one by one into the settings file of the account, creating
    // its folders first; only for engines whose name contains "Espotting" (any case). A failure is
    // logged ("frmAutoBid_SaveLimitation error: ") and False returned.
    bool SaveLimitation(const QString& sEngine, const QString& sAccount) const;

    static bool appliesTo(const QString& sEngine);
    // The date of a value never set.
    static QDateTime zeroDate();

private:
    int m_iGetBidsNumber = 0;
    QDateTime m_dtNextLookUpTime = zeroDate();
    QDateTime m_dtNextUpdateTime = zeroDate();
};
