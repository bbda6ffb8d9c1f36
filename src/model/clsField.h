#pragma once

#include <QString>

// A plain row of named text values: one input (or one keyword line with its inputs) of a scraped
// web form, or one Google ad group. Every field is empty when the row is created.
// As an ad-group row: sFieldName is the group's name (its key in its campaign's Groups),
// sFieldValue the engine's id, sFieldValue2 the default maximum cost per click, sFieldValue3 the
// default destination URL and sFieldValue4 "True" while the group has changes not yet sent to the
// engine, else "False"; sFieldValue5 "True" while the group is held back from the updates because
// its last read did not show all its keyword pages, or no answer came back to its last post so that
// what the engine took is not known (empty or "False" otherwise).
struct clsField
{
    QString sFieldName;
    QString sFieldValue;
    QString sFieldname2;
    QString sFieldValue2;
    QString sBidName;
    QString sBidValue;
    QString sBidName2;
    QString sBidValue2;
    QString sFieldname3;
    QString sFieldValue3;
    QString sFieldname4;
    QString sFieldValue4;
    QString sFieldName5;
    QString sFieldValue5;
};
