#pragma once

#include "GoogleAdGroup.h"
#include "KeyedCollection.h"

#include <QString>

// The ad groups of a campaign, each keyed by its name (sName).
using AdGroupCollection = KeyedCollection<GoogleAdGroup>;

// One Google campaign: its name (its key among the account's campaigns), the engine's id, its budget,
// its cost in the statistics period and its ad groups. A new campaign has no ad groups.
class clsCampaign
{
public:
    float Budget() const { return m_Budget; }
    void setBudget(float value) { m_Budget = value; }
    float Cost() const { return m_Cost; }
    void setCost(float value) { m_Cost = value; }
    QString name() const { return m_name; }
    void setname(const QString& value) { m_name = value; }
    QString ID() const { return m_ID; }
    void setID(const QString& value) { m_ID = value; }

    AdGroupCollection& Groups() { return m_Groups; }
    const AdGroupCollection& Groups() const { return m_Groups; }
    void setGroups(const AdGroupCollection& value) { m_Groups = value; }

private:
    float m_Budget = 0;
    float m_Cost = 0;
    QString m_name;
    QString m_ID;
    AdGroupCollection m_Groups;
};
