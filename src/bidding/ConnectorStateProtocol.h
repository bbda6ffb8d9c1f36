#pragma once

#include <QString>

// The text protocol of a connector's State event (sMsg, sProgress, sMax), applied to a status text
// and a progress bar. The connectors only send it; the account windows apply it, all in the same
// way:
//  - sMsg: "NotChange" (any case) keeps the status, any other text becomes it;
//  - sMax: "+n" adds n to the maximum and "*n" multiplies it by n, either capped at 32767; a plain
//    number n becomes the maximum; anything else (a sign followed by no number, "NotChange") keeps it;
//  - sProgress: "+n" adds n to the value and a plain number n becomes it, each only when the result
//    is not above the maximum; anything else keeps it.
// Every n is rounded to a 16-bit whole number (halves to the even one). The texts are applied in
// the order sMsg, sMax, sProgress, so a new maximum already bounds the value of the same event.
//
// A number that does not fit 16 bits, a "+" in sProgress followed by no number, or a negative value
// or maximum (a progress bar refuses those) stops the event at that point: what was applied stays,
// the rest is skipped, and the outcome carries the error.
class ConnectorStateProtocol
{
public:
    struct Bar
    {
        int value = 0;
        int maximum = 0;
        bool operator==(const Bar&) const = default;
    };

    struct Outcome
    {
        bool statusChanged = false;
        QString status;
        Bar bar;
        QString error; // "" when the whole event was applied
    };

    static constexpr int Cap = 32767;

    static Outcome apply(const Bar& bar, const QString& sMsg, const QString& sProgress, const QString& sMax);
};
