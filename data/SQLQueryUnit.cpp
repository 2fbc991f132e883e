#include "data/SQLQueryUnit.h"

#include "platform/rtl/SysUtils.h"

void TSQLTemplateList::FreeTemplates()
{
    for (int i = 0; i < Count(); ++i) {
        delete static_cast<TSQLTemplate*>(Items(i));
        SetItem(i, nullptr);
    }
    Pack();
}

TSQLQuery::TSQLQuery() : Templates(new TSQLTemplateList)
{
}

TSQLQuery::~TSQLQuery()
{
    Templates->FreeTemplates();
    delete Templates;
}

void TSQLQuery::LogError(const std::string& error)
{
    LastError = error;
    try {
        const std::string entry = DateTimeToStr(Now()) + " | " + error + " | " + GetSQL() + "\n";
        AppendToFile(ExeFolder() + "SQLError.log", entry);
    } catch (...) {
        // The log is the last resort of error reporting: losing an entry must not end the caller.
    }
}

void TSQLQuery::NoteSuccess()
{
    LastFailure.clear();
    failureTold_ = false;
}
