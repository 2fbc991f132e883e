#pragma once
// The main window: the current user's details, the list of tests with their status and a result
// bar for every test taken. It owns the program's one query object and holds the current
// user, which every other window reads.

#include <string>

#include "data/SQLQueryUnit.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TADOSQL;

class TMain : public TForm {
public:
    TMain();

    TImage* Image1;
    TImage* Image2;
    TBevel* Bevel2;
    TLabel* L_UserName;
    TLabel* L_Year;
    TLabel* L_Sex;
    TLabel* Label_UName;
    TLabel* Label_Year;
    TLabel* Label_USex;
    // Where the data lives: the database file, or the server and its database.
    TLabel* Label_Database;
    TLabel* Label6;
    TBevel* Bevel_Results;
    TShape* Shape1;
    TShape* SitUpResult;
    TLabel* Label_Test1;
    // The result bars and percentages of rows 2 to 5.
    TShape* Test2Result;
    TShape* Test3Result;
    TShape* Test4Result;
    TShape* Test5Result;
    TLabel* Label_Test2;
    TLabel* Label_Test3;
    TLabel* Label_Test4;
    TLabel* Label_Test5;
    TLabel* Label15;
    // Black labels that show as the shadows of the button panels.
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label14;
    TLabel* Label7;
    TLabel* Label8;
    TPanel* Panel1;
    TSpeedButton* SpeedButton1;
    TPanel* Panel2;
    TSpeedButton* SpeedButton2;
    TPanel* Panel3;
    TSpeedButton* SpeedButton3;
    TPanel* Panel4;
    TSpeedButton* SpeedButton4;
    TPanel* Panel5;
    TSpeedButton* SpeedButton5;
    TPanel* Panel6;
    TSpeedButton* SpeedButton6;
    TImage* T1I;
    TImage* T2I;
    TImage* T3I;
    TImage* T4I;
    TImage* T5I;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label11;
    TLabel* Label12;
    TLabel* Label13;
    TPanel* Panel9;
    TSpeedButton* SpeedButton7;
    TPanel* Panel8;
    TSpeedButton* SpeedButton8;
    TLabel* Label16;
    TLabel* Label17;
    TImage* OkImg;
    TImage* CancImg;

    TSQLQuery* Query = nullptr;
    std::string UserID;
    int UserYear = 0;
    std::string UserName;
    int UserSex = 0;
    // Why the tests of rows 2 to 5 cannot be taken with this database ("" when they can).
    std::string FurtherTestsUnavailable;

    // Refreshes the user's details and the status of every test from the database. A refresh
    // after a failure the person has been told of, with none of the statements working since,
    // tells it no second time: it shows the rows as not readable.
    void ShowStatus();
    // Tells the person `whatFailed` (what did not happen and what to do), why, as the last failed
    // statement says, and the database's name when the reason does not give it. When the current
    // user has been removed meanwhile (on another seat), that is the reason told.
    void TellFailure(const std::string& whatFailed);
    // Whether the database was opened at the start; when it was not, the program can only be left.
    bool DatabaseOpen() const { return databaseOpen_; }
    // Why the database can only be read ("" when it can be written).
    std::string ReadOnlyReason() const;
    // The database as the program names it to the person: host/database or the file's name.
    const std::string& DatabaseName() const { return databaseName_; }
    // Names the database at `location` in the caption under the user's details.
    void ShowDatabase(const std::string& location);
    // Whether the current user is known to be gone from the database; false when that cannot
    // be read.
    bool CurrentUserGone();

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void SpeedButton7Click(QObject* Sender);
    void SpeedButton8Click(QObject* Sender);
    void Label17Click(QObject* Sender);

private:
    // What a row of the test list shows of its test.
    struct TestRow {
        TImage* mark;
        TLabel* status;
        TShape* bar;
        TLabel* percent;
    };

    void MakeDetails();
    void MakeResults();
    void MakeTestList();
    void MakeFooter();
    void ShowResult(const TestRow& row, int result);
    void ShowSitUpStatus();
    void ShowFurtherTests();
    void ShowFurtherRows(const std::string& status);
    void ShowRowsUnreadable();
    void OpenFurtherTest(int id);

    TestRow furtherRows_[4];
    TADOSQL* engine_ = nullptr;  // the engine behind Query, which a test may wrap
    std::string databaseName_;
    bool databaseOpen_ = false;
    bool sitUpReadable_ = true;  // whether the last refresh could read row 1
};

extern TMain* Main;
