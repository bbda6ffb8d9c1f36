/*
 * Loads and saves one account's campaigns and ad groups as an INI file, and carries changed marks
 * from an earlier list over to a newly read one. A load follows the numbered list in [Campaigns]
 * to one section per campaign, whose numbered keys are the ad-group rows. The public saves all go
 * through save(), which builds the sections from memory and then checks whether the file may be
 * replaced. The load sets two flags that decide how a later save treats the existing file, so they
 * describe the last load of this object.
 */
#include "clsAllCampaigns.h"

#include "AccountFolder.h"
#include "IniFile.h"
#include "NumberText.h"
#include "UnreadFiles.h"
#include "modCommon.h"

#include <QFileInfo>
#include <QSet>

#include <type_traits>

namespace {

const QString campaignsSection = QStringLiteral("Campaigns");

// A text on one line: line breaks become blanks.
QString oneLine(QString text)
{
    // The pair goes first; after the single replacements a CR LF would have become two blanks
    // instead of one.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// A number of the file as a single-precision value; 0 for one that does not fit.
float fileNumber(const QString& text)
{
    bool ok = true;
    const double value = NumberText::fileValue(text, &ok);
    // The range is checked before the conversion, because turning a double beyond float's range
    // into a float is undefined behaviour in C++.
    return ok && NumberText::fitsSingle(value) ? float(value) : 0.0f;
}

// Whether a campaign name can name its own section of the file.
bool ownSection(const QString& name)
{
    // A "]" would close the section header early, and a campaign called "campaigns" would share
    // the section that holds the list itself.
    return !name.isEmpty() && name.trimmed() == name && !name.contains(QLatin1Char(']')) &&
           name.compare(campaignsSection, Qt::CaseInsensitive) != 0;
}

} // namespace

// The mark is set on the item in the list, in memory only; it reaches the file with the next save.
bool clsAllCampaigns::markGroupChanged(const QString& sCampaign, const QString& sGroup)
{
    clsCampaign* campaign = m_Campaigns.find(sCampaign);
    GoogleAdGroup* group = campaign ? campaign->Groups().find(sGroup) : nullptr;
    if (!group)
        return false;
    group->bChanged = true;
    return true;
}

// Marks are only added here, never cleared. Pass a copy of the list taken before LoadCampaigns,
// because the load empties this object's own list.
void clsAllCampaigns::keepChangedMarks(const CampaignCollection& before)
{
    // A campaign or an ad group is the one of its id, whatever it is called now (the one of its id
    // and its name, where ids repeat); one whose id is not known is found by its name.
    const auto same = [](auto& items, const QString& sId, const QString& sName, auto idOf) {
        using Item = std::remove_reference_t<decltype(items.at(1))>;
        Item* named = items.find(sName);
        if (!sId.isEmpty()) {
            // The name decides between items of one id: if "A" and "B" both have id 7 and "B" is
            // sought, this returns "B", where the loop below would stop at "A".
            if (named && idOf(*named) == sId)
                return named;
            for (int i = 1; i <= items.Count(); ++i) {
                if (idOf(items.at(i)) == sId)
                    return &items.at(i);
            }
        }
        // An item of the same name with another known id is a different item. With id 5 and name
        // "Shoes" sought, a "Shoes" of id 9 is refused, while a "Shoes" without an id is accepted.
        return named && (sId.isEmpty() || idOf(*named).isEmpty()) ? named : nullptr;
    };
    // An ad group is the one its id names in whatever campaign it stands now (the engine moved it).
    const auto groupOfId = [this](const QString& sId) -> GoogleAdGroup* {
        for (int c = 1; c <= m_Campaigns.Count(); ++c) {
            AdGroupCollection& groups = m_Campaigns.at(c).Groups();
            for (int i = 1; i <= groups.Count(); ++i) {
                if (groups.at(i).sId == sId)
                    return &groups.at(i);
            }
        }
        return nullptr;
    };
    for (const clsCampaign& campaign : before.items()) {
        // Null when the campaign is gone. Its groups are still gone through, since the engine may
        // have moved them elsewhere.
        clsCampaign* now =
            same(m_Campaigns, campaign.ID(), campaign.name(), [](const clsCampaign& c) { return c.ID(); });
        for (const GoogleAdGroup& group : campaign.Groups().items()) {
            if (!group.bChanged)
                continue;
            GoogleAdGroup* mark =
                now ? same(now->Groups(), group.sId, group.sName, [](const GoogleAdGroup& g) { return g.sId; })
                    : nullptr;
            // The mark's id can differ here only when the group was matched by name and has no id.
            // A group that carries the id in some campaign is then the better match; if there is
            // none, the match by name stays.
            if (!group.sId.isEmpty() && (!mark || mark->sId != group.sId)) {
                if (GoogleAdGroup* moved = groupOfId(group.sId))
                    mark = moved;
            }
            if (mark)
                mark->bChanged = true;
        }
    }
}

void clsAllCampaigns::NewCampains()
{
    // Pointers and references taken from the old list must not be used after this.
    m_Campaigns = CampaignCollection();
}

QString clsAllCampaigns::campaignsFile(QString* sProblem) const
{
    return AccountFolder::filePath(m_Engine, m_AccountName, QStringLiteral("Campaigns.dat"), sProblem);
}

// The numbers of skipped rows are not kept: with rows 1, 2 and 3 and row 2 skipped, the next save
// writes the other two as 1 and 2.
AdGroupCollection clsAllCampaigns::readGroups(const QString& sPath, const QString& sSection) const
{
    AdGroupCollection groups;
    auto skip = [&](int k, const QString& why) {
        modCommon::WriteErrorLog(QStringLiteral("clsAllCampaigns_Getgroups error: the row ") + QString::number(k) +
                                 QStringLiteral(" of [") + sSection + QStringLiteral("] is skipped: ") + why);
    };
    for (const int k : modCommon::ReadININumberedKeys(sPath, sSection)) {
        const QString line = modCommon::ReadINIWhole(sPath, sSection, QString::number(k));
        // A number without a value is passed over without a log entry.
        if (line.isEmpty())
            continue;
        const std::optional<GoogleAdGroup> row = GoogleAdGroup::fromLine(line);
        if (!row)
            skip(k, QStringLiteral("it holds neither \"#|#\" nor \"-\""));
        else if (row->sName.isEmpty())
            skip(k, QStringLiteral("its ad group has no name"));
        else if (!groups.Add(*row, row->sName))
            skip(k, QStringLiteral("its ad group ") + row->sName + QStringLiteral(" is listed before"));
    }
    return groups;
}

bool clsAllCampaigns::LoadCampaigns()
{
    // Everything of the last load is reset before the first return, so a load that fails leaves no
    // campaigns or period of another account behind.
    NewCampains();
    m_TimePeriod.clear();
    m_bReadFailed = false;
    m_bNotUnderstood = false;
    if (m_Engine.isEmpty() || m_AccountName.isEmpty())
        return false;
    QString problem;
    const QString path = campaignsFile(&problem);
    if (path.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("clsAllCampaigns_LoadCampaigns: ") + problem);
        return false;
    }
    const UnreadFiles::Look look = UnreadFiles::lookAtIni(QStringLiteral("clsAllCampaigns_LoadCampaigns: "), path);
    if (look.kind == UnreadFiles::Look::Unreadable) {
        // Only another load clears this flag; setting a different engine or account name does not.
        m_bReadFailed = true;
        return false;
    }
    // The load goes on and returns true in this case; the flag only matters to the next save.
    m_bNotUnderstood = look.kind == UnreadFiles::Look::NotUnderstood;

    m_TimePeriod = modCommon::ReadINIWhole(path, campaignsSection, QStringLiteral("TimePeriod"));
    for (const int i : modCommon::ReadININumberedKeys(path, campaignsSection)) {
        // The value is the name of a section, which need not be the campaign's name; that one is
        // read from the section's "Name" key.
        const QString section = modCommon::ReadINIWhole(path, campaignsSection, QString::number(i));
        if (section.isEmpty())
            continue;
        clsCampaign campaign;
        campaign.setname(modCommon::ReadINIWhole(path, section, QStringLiteral("Name")));
        campaign.setID(modCommon::ReadINIWhole(path, section, QStringLiteral("ID")));
        campaign.setBudget(fileNumber(modCommon::ReadINIWhole(path, section, QStringLiteral("Budget"))));
        campaign.setCost(fileNumber(modCommon::ReadINIWhole(path, section, QStringLiteral("Cost"))));
        campaign.setGroups(readGroups(path, section));
        QString why;
        if (campaign.name().isEmpty())
            why = QStringLiteral("its section [") + section + QStringLiteral("] has no name");
        else if (!m_Campaigns.Add(campaign, campaign.name()))
            why = QStringLiteral("the campaign ") + campaign.name() + QStringLiteral(" is listed before");
        // A skipped campaign is not in the list, so the next save, which writes the whole file
        // anew, drops its section.
        if (!why.isEmpty())
            modCommon::WriteErrorLog(QStringLiteral("clsAllCampaigns_LoadCampaigns: the campaign ") +
                                     QString::number(i) + QStringLiteral(" is skipped: ") + why);
    }
    return true;
}

bool clsAllCampaigns::SaveCampaigns()
{
    return save(false);
}

bool clsAllCampaigns::saveWhenChanged()
{
    return save(false, true);
}

bool clsAllCampaigns::saveInBackground()
{
    return save(true);
}

bool clsAllCampaigns::save(bool bInBackground, bool bWhenChanged)
{
    QString path;
    // Comes first because it also yields the path that the checks below need.
    const std::optional<QList<IniFile::Section>> sections = sectionsToSave(&path);
    if (!sections)
        return false;
    const QString label = QStringLiteral("clsAllCampaigns_SaveCampaigns: ");
    // Without this stop the empty list of the failed load would replace the campaigns on disk.
    if (m_bReadFailed) {
        UnreadFiles::logNotSaved(label, path);
        return false;
    }
    if (!UnreadFiles::maySave(label, path))
        return false;
    // Stands before the copy is made, so a file that needs no writing gets no copy either.
    if (bWhenChanged && IniFile::holds(path, *sections))
        return true;
    // If the copy fails, the save is given up with the flag still set, so the next save tries the
    // copy again.
    if (m_bNotUnderstood && QFileInfo(path).isFile() && !UnreadFiles::keepBadCopy(label, path))
        return false;
    // From here on the file holds this object's own output, which needs no copy.
    m_bNotUnderstood = false;
    QString error;
    // Captures nothing and calls a static method, so it does not depend on this object still
    // existing when the background save ends.
    const auto ended = [](bool ok, const QString& reason) {
        if (!ok)
            saveFailed(reason);
    };
    if (bInBackground ? IniFile::writeAllInBackground(path, *sections, ended, &error)
                      : IniFile::writeAll(path, *sections, &error))
        return true;
    saveFailed(error);
    return false;
}

void clsAllCampaigns::saveFailed(const QString& reason)
{
    modCommon::WriteErrorLog(QStringLiteral("clsAllCampaigns_SaveCampaigns: ") + reason);
}

std::optional<QList<IniFile::Section>> clsAllCampaigns::sectionsToSave(QString* path) const
{
    if (m_Engine.isEmpty() || m_AccountName.isEmpty())
        return std::nullopt;
    QString problem;
    *path = campaignsFile(&problem);
    if (path->isEmpty() || !AccountFolder::create(m_Engine, m_AccountName, &problem)) {
        saveFailed(problem);
        return std::nullopt;
    }

    // Section names, each used once (letter case ignored): a campaign's own name where it can be one,
    // else "Campaign <i>" made unique.
    QSet<QString> used{campaignsSection.toCaseFolded()};
    // Names that campaigns can keep are reserved first, so a made-up name cannot take one of a
    // later campaign. With "a]b" first and "Campaign 1" second, the first gets the section
    // "Campaign 1~".
    for (const clsCampaign& campaign : m_Campaigns.items()) {
        if (ownSection(oneLine(campaign.name())))
            used.insert(oneLine(campaign.name()).toCaseFolded());
    }

    QList<IniFile::Section> sections;
    sections.append({campaignsSection, {{QStringLiteral("TimePeriod"), oneLine(m_TimePeriod)}}});
    for (int i = 1; i <= m_Campaigns.Count(); ++i) {
        const clsCampaign& campaign = m_Campaigns.at(i);
        const QString name = oneLine(campaign.name());
        QString section = name;
        if (!ownSection(name)) {
            section = QStringLiteral("Campaign ") + QString::number(i);
            while (used.contains(section.toCaseFolded()))
                section += QLatin1Char('~');
            used.insert(section.toCaseFolded());
        }
        // The list section is reached by index each time, because appending to the list may move
        // its elements and would break a kept reference.
        sections[0].keys.append({QString::number(i), section});

        IniFile::Section own{section,
                             {{QStringLiteral("Name"), name},
                              {QStringLiteral("ID"), oneLine(campaign.ID())},
                              {QStringLiteral("Budget"), NumberText::fileText(campaign.Budget())},
                              {QStringLiteral("Cost"), NumberText::fileText(campaign.Cost())}}};
        const AdGroupCollection& groups = campaign.Groups();
        for (int k = 1; k <= groups.Count(); ++k)
            own.keys.append({QString::number(k), oneLine(groups.at(k).toLine())});
        sections.append(own);
    }
    return sections;
}
