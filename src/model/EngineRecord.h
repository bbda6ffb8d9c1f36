#pragma once

#include <QString>

// The lookup definition of one enabled engine, read from the engine's section of the engine data
// file. Every field holds the value of the key of the same name, blanks trimmed, or "" when the key
// is missing.
struct EngineRecord
{
    QString name;    // the engine's name in the program ("Enhance" for the listed "Ah-ha")
    QString section; // the section the keys come from: the name as listed

    // the request keys
    QString EngineURL;
    QString LoginURL;
    QString QueryKeyword1;
    QString QueryKeyword2;
    QString PostString;
    QString SubmitMethod;

    // markers of the results area, the listings and their fields
    QString ResultStartString;
    QString ResultStartString2;
    QString ResultEndString;
    QString ResultEndString2;
    QString Sectionstart;
    QString SectionEnd;
    QString Sectionstart2;
    QString SectionEnd2;
    QString beginTitle;
    QString endTitle;
    QString beginTitle2;
    QString endTitle2;
    QString beginURL;
    QString endURL;
    QString beginURL2;
    QString endURL2;
    QString beginPrice;
    QString endPrice;

    // the partner values of the lookup requests: the tool key (Overture), the tool id (Kanoodle),
    // the partner id (Espotting, Epilot)
    QString ToolKey;
    QString ToolId;
    QString PartnerId;

    // where the partner lookups go: the scheme and host (and a path prefix) of the engine's lookup
    // interface (LookupURL), of Overture's XML tool (XMLLookupURL), and BrainFox's partner number
    QString LookupURL;
    QString XMLLookupURL;
    QString PartnerNumber;
};
