-- Rows of the generated planets.db around the dates of fixed_offsets.sh.
CREATE TABLE distance (utc TEXT NOT NULL, body TEXT NOT NULL, info TEXT NOT NULL, datetime REAL NOT NULL);
INSERT INTO distance VALUES('1900-01-02 06:24:56','Sun','min 0.98326 AU',2415021.767314815);
INSERT INTO distance VALUES('2011-12-31 02:19:25','Pluto','max 33.1343 AU',2455926.5968171298);
INSERT INTO distance VALUES('2029-11-05 17:35:58','Mercury','max 1.4426 AU',2462446.2333101854);
CREATE TABLE declination (utc TEXT NOT NULL, body TEXT NOT NULL, info TEXT NOT NULL, datetime REAL NOT NULL);
INSERT INTO declination VALUES('2016-11-14 14:33:40','Venus','min -25.59°',2457707.106712963);
INSERT INTO declination VALUES('2029-11-04 05:30:05','Mars','min -24.77°',2462444.729224537);
