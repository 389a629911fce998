#pragma once
// What the download orchestrator and its fetchers need from the model root:
// the configured station table, the programme store and its loading flag,
// how many days to fetch and the genre rules that turn a page's genre word
// into a code. The root implements it; tests give a small stand-in.
class TDataTvChannel;
class TDataTvScheduleItemsPlus;
class TDataConfigTvGenreItems;

class TGetTvModel {
public:
    virtual ~TGetTvModel() = default;

    // The configured station table (the settings' Channel).
    virtual TDataTvChannel& GetChannel() = 0;
    // Where fetched programmes are merged (the programme store's list).
    virtual TDataTvScheduleItemsPlus& GetStore() = 0;
    // The store is still loading its cache: fetchers wait meanwhile.
    virtual bool IsLoading() const = 0;
    // Days of listings to fetch ahead (the general settings' ReadDay), as
    // stored; the fetchers clamp it to 0..31.
    virtual int GetReadDay() const = 0;
    // The genre rules of the definitions (define.ini's TvGenre).
    virtual const TDataConfigTvGenreItems& GetGenreRules() const = 0;
};
