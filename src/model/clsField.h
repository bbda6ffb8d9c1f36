#pragma once

#include "KeyedCollection.h"

#include <QString>

// A plain row of named text values: one input (or one keyword line with its inputs) of a scraped
// web form. Every field is empty when the row is created. (A Google ad group is a GoogleAdGroup.)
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

// The inputs of a form, each keyed by its name.
using FieldCollection = KeyedCollection<clsField>;
