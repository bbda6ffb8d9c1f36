#include "clsAllCampaigns.h"

#include "AccountFolder.h"
#include "IniFile.h"
#include "NumberText.h"
#include "UnreadFiles.h"
#include "modCommon.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString campaignsSection = QStringLiteral("Campaigns");
const QString newSeparator = QStringLiteral("#|#");
const QChar oldSeparator = QLatin1Char('-');

// A text on one line: line breaks become blanks.
QString oneLine(QString text)
{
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
    return ok && NumberText::fitsSingle(value) ? float(value) : 0.0f;
}

bool isFlagText(const QString& text)
{
    return text.isEmpty() || text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
}

// The five fields of an older row split at every "-" where a name or URL held "-" of its own: the
// id is the first part and the flag the last; the cost per click is the first part (after the name's
// first) that is a plain number or empty and is followed by the URL: one empty part, or parts that
// begin with "http". Without such a part, the parts as they are.
QStringList oldRowFields(const QStringList& parts)
{
    const qsizetype n = parts.size();
    if (n <= 5 || !isFlagText(parts.back()))
        return parts;
    static const QRegularExpression number(QStringLiteral("^[0-9]*[.,]?[0-9]*$"));
    for (qsizetype k = 2; k <= n - 3; ++k) {
        if (!number.match(parts[k]).hasMatch())
            continue;
        const QString url = parts.mid(k + 1, n - 2 - k).join(oldSeparator);
        if (!url.isEmpty() && !url.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
            continue;
        return {parts[0], parts.mid(1, k - 1).join(oldSeparator), parts[k], url, parts.back()};
    }
    return parts;
}

// Whether a campaign name can name its own section of the file.
bool ownSection(const QString& name)
{
    return !name.isEmpty() && name.trimmed() == name && !name.contains(QLatin1Char(']')) &&
           name.compare(campaignsSection, Qt::CaseInsensitive) != 0;
}

} // namespace

bool clsAllCampaigns::markGroupChanged(const QString& sCampaign, const QString& sGroup)
{
    clsCampaign* campaign = m_Campaigns.find(sCampaign);
    clsField* group = campaign ? campaign->Groups().find(sGroup) : nullptr;
    if (!group)
        return false;
    group->sFieldValue4 = QStringLiteral("True");
    return true;
}

void clsAllCampaigns::NewCampains()
{
    m_Campaigns = CampaignCollection();
}

QString clsAllCampaigns::campaignsFile(QString* sProblem) const
{
    return AccountFolder::filePath(m_Engine, m_AccountName, QStringLiteral("Campaigns.dat"), sProblem);
}

std::optional<clsField> clsAllCampaigns::groupRow(const QString& sRow)
{
    QStringList parts;
    if (sRow.contains(newSeparator))
        parts = sRow.split(newSeparator);
    else if (sRow.contains(oldSeparator))
        parts = oldRowFields(sRow.split(oldSeparator));
    else
        return std::nullopt;

    clsField row;
    if (parts.size() >= 2) {
        row.sFieldValue = parts[0];
        row.sFieldName = parts[1];
    }
    if (parts.size() >= 4) {
        row.sFieldValue2 = parts[2];
        row.sFieldValue3 = parts[3];
    }
    if (parts.size() >= 5)
        row.sFieldValue4 = parts[4];
    if (row.sFieldValue4.isEmpty())
        row.sFieldValue4 = QStringLiteral("False");
    if (parts.size() >= 6)
        row.sFieldValue5 = parts[5];
    return row;
}

QString clsAllCampaigns::groupLine(const clsField& oGroup)
{
    QStringList fields{oGroup.sFieldValue, oGroup.sFieldName, oGroup.sFieldValue2, oGroup.sFieldValue3,
                       oGroup.sFieldValue4};
    // A hold goes in a sixth field, only while it holds: a file without one reads as before.
    if (modCommon::truthValue(oGroup.sFieldValue5).value_or(false))
        fields << oGroup.sFieldValue5;
    return fields.join(newSeparator);
}

FieldCollection clsAllCampaigns::readGroups(const QString& sPath, const QString& sSection) const
{
    FieldCollection groups;
    auto skip = [&](int k, const QString& why) {
        modCommon::WriteErrorLog(QStringLiteral("clsAllCampaigns_Getgroups error: the row ") + QString::number(k) +
                                 QStringLiteral(" of [") + sSection + QStringLiteral("] is skipped: ") + why);
    };
    for (const int k : modCommon::ReadININumberedKeys(sPath, sSection)) {
        const QString line = modCommon::ReadINIWhole(sPath, sSection, QString::number(k));
        if (line.isEmpty())
            continue;
        const std::optional<clsField> row = groupRow(line);
        if (!row)
            skip(k, QStringLiteral("it holds neither \"#|#\" nor \"-\""));
        else if (row->sFieldName.isEmpty())
            skip(k, QStringLiteral("its ad group has no name"));
        else if (!groups.Add(*row, row->sFieldName))
            skip(k, QStringLiteral("its ad group ") + row->sFieldName + QStringLiteral(" is listed before"));
    }
    return groups;
}

bool clsAllCampaigns::LoadCampaigns()
{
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
        m_bReadFailed = true;
        return false;
    }
    m_bNotUnderstood = look.kind == UnreadFiles::Look::NotUnderstood;

    m_TimePeriod = modCommon::ReadINIWhole(path, campaignsSection, QStringLiteral("TimePeriod"));
    for (const int i : modCommon::ReadININumberedKeys(path, campaignsSection)) {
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
    const std::optional<QList<IniFile::Section>> sections = sectionsToSave(&path);
    if (!sections)
        return false;
    const QString label = QStringLiteral("clsAllCampaigns_SaveCampaigns: ");
    if (m_bReadFailed) {
        UnreadFiles::logNotSaved(label, path);
        return false;
    }
    if (!UnreadFiles::maySave(label, path))
        return false;
    if (bWhenChanged && IniFile::holds(path, *sections))
        return true;
    if (m_bNotUnderstood && QFileInfo(path).isFile() && !UnreadFiles::keepBadCopy(label, path))
        return false;
    m_bNotUnderstood = false;
    QString error;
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
        sections[0].keys.append({QString::number(i), section});

        IniFile::Section own{section,
                             {{QStringLiteral("Name"), name},
                              {QStringLiteral("ID"), oneLine(campaign.ID())},
                              {QStringLiteral("Budget"), NumberText::fileText(campaign.Budget())},
                              {QStringLiteral("Cost"), NumberText::fileText(campaign.Cost())}}};
        const FieldCollection& groups = campaign.Groups();
        for (int k = 1; k <= groups.Count(); ++k)
            own.keys.append({QString::number(k), oneLine(groupLine(groups.at(k)))});
        sections.append(own);
    }
    return sections;
}
