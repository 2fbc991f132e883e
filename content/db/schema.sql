-- The installation's database as the first release laid it out (schema version 0): the people
-- who use it, their results and the sit-up norms. The program brings it up to
-- later versions itself (data/Schema.cpp).
-- Booleans are 0/1; dates are ISO text, "YYYY-MM-DD" (with " HH:MM:SS" only for a time of day).

CREATE TABLE users (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,   -- rises with every new user
    Name        TEXT    NOT NULL UNIQUE,
    Age         INTEGER NOT NULL,                    -- the year of birth, e.g. 1981
    Sex         INTEGER NOT NULL,                    -- 0 female, 1 male
    NeverBefore BOOLEAN NOT NULL DEFAULT 1,          -- not yet welcomed
    Test1       BOOLEAN NOT NULL DEFAULT 0           -- has a sit-up result
);

CREATE TABLE TestResults (
    TestID  INTEGER NOT NULL,                        -- 1: the sit-up test
    UserID  INTEGER NOT NULL REFERENCES users (id),
    Result  INTEGER NOT NULL,                        -- percent; may lie below 0 or above 100
    Dt      DATE    NOT NULL,
    UNIQUE (UserID, TestID, Dt)                      -- one result a user, test and day
);

CREATE TABLE SitUpTest (
    Age   INTEGER NOT NULL,                          -- age in whole years
    Sex   INTEGER NOT NULL,
    Good  REAL    NOT NULL,                          -- the one-minute count that scores 100 %
    Bad   REAL    NOT NULL,                          -- the count that scores 0 %
    PRIMARY KEY (Age, Sex)
);
