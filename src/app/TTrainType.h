#pragma once
#include <QString>

// One entry of the train-type catalogue (sections TRAINTYPES and AlternateTrainDisplay).
struct TTrainType {
    int Index = 0;          // position of the key in TRAINTYPES, from 0 at the top
    QString ShortName;
    QString LongName;
    double LongWidth = 0;
    double ShortWidth = 0;
    double ShortSplitter = 0;
    double LongSplitter = 0;
};
