SET SERVEROUTPUT ON
-- MOD by a constant divisor takes a multiply-only path for dividends that fit
-- 32 bits; every other dividend and divisor takes the division. Both must give
-- the remainder with the dividend's sign.
DECLARE
  TYPE numbers IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  xs numbers;
  x NUMBER;
  d NUMBER;
  line VARCHAR2(4000);
BEGIN
  xs(1) := 0;
  xs(2) := 1;
  xs(3) := 6;
  xs(4) := 7;
  xs(5) := 8;
  xs(6) := 2147483647;
  xs(7) := 4294967294;
  xs(8) := 4294967295;
  xs(9) := 4294967296;
  xs(10) := 9007199254740993;
  xs(11) := -1;
  xs(12) := -8;
  xs(13) := -4294967296;
  line := NULL;
  FOR k IN 1 .. xs.COUNT LOOP
    x := xs(k);
    line := line || ' ' || MOD(x, 2);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(LTRIM(line)); -- expect: 0 1 0 1 0 1 0 1 0 1 -1 0 0
  line := NULL;
  FOR k IN 1 .. xs.COUNT LOOP
    x := xs(k);
    line := line || ' ' || MOD(x, 3);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(LTRIM(line)); -- expect: 0 1 0 1 2 1 2 0 1 0 -1 -2 -1
  line := NULL;
  FOR k IN 1 .. xs.COUNT LOOP
    x := xs(k);
    line := line || ' ' || MOD(x, 7);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(LTRIM(line)); -- expect: 0 1 6 0 1 1 2 3 4 5 -1 -1 -4
  line := NULL;
  FOR k IN 1 .. xs.COUNT LOOP
    x := xs(k);
    line := line || ' ' || MOD(x, 10);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(LTRIM(line)); -- expect: 0 1 6 7 8 7 4 5 6 3 -1 -8 -6
  line := NULL;
  FOR k IN 1 .. xs.COUNT LOOP
    x := xs(k);
    line := line || ' ' || MOD(x, 1);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(LTRIM(line)); -- expect: 0 0 0 0 0 0 0 0 0 0 0 0 0
  line := NULL;
  FOR k IN 1 .. xs.COUNT LOOP
    x := xs(k);
    line := line || ' ' || MOD(x, 641);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(LTRIM(line)); -- expect: 0 1 6 7 8 319 638 639 640 201 -1 -8 -640
  line := NULL;
  FOR k IN 1 .. xs.COUNT LOOP
    x := xs(k);
    line := line || ' ' || MOD(x, 1000000007);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(LTRIM(line)); -- expect: 0 1 6 7 8 147483633 294967266 294967267 294967268 191690600 -1 -8 -294967268
  line := NULL;
  FOR k IN 1 .. xs.COUNT LOOP
    x := xs(k);
    line := line || ' ' || MOD(x, 4294967295);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(LTRIM(line)); -- expect: 0 1 6 7 8 2147483647 4294967294 0 1 2097153 -1 -8 -1
  line := NULL;
  FOR k IN 1 .. xs.COUNT LOOP
    x := xs(k);
    line := line || ' ' || MOD(x, 4294967296);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(LTRIM(line)); -- expect: 0 1 6 7 8 2147483647 4294967294 4294967295 0 1 -1 -8 0
  d := 7;
  line := NULL;
  FOR k IN 1 .. xs.COUNT LOOP
    line := line || ' ' || MOD(xs(k), d);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(LTRIM(line)); -- expect: 0 1 6 0 1 1 2 3 4 5 -1 -1 -4
  xs(1) := 5;
  xs(2) := xs(1) * 3 - MOD(xs(1), 4);
  DBMS_OUTPUT.PUT_LINE(xs(2)); -- expect: 14
END;
/
-- LENGTH of a local counts characters in place: NULL stays NULL, a number is
-- measured as its text, and the count joins integer arithmetic.
DECLARE
  v VARCHAR2(20);
  n NUMBER := -12.5;
  k PLS_INTEGER;
BEGIN
  IF LENGTH(v) > 2 OR LENGTH(v) <= 2 THEN
    DBMS_OUTPUT.PUT_LINE('decided');
  ELSE
    DBMS_OUTPUT.PUT_LINE('null length'); -- expect: null length
  END IF;
  v := 'naïve';
  k := LENGTH(v) * 10 + LENGTH(n);
  DBMS_OUTPUT.PUT_LINE(k || ' ' || LENGTHB(v)); -- expect: 55 6
  WHILE LENGTH(v) < 8 LOOP
    v := v || '.';
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(v); -- expect: naïve...
END;
/
-- A local takes an integer read in place from a local, an element or NEXT /
-- PRIOR of a local array; where there is none it takes NULL or raises as
-- the general path does.
DECLARE
  TYPE map IS TABLE OF PLS_INTEGER INDEX BY PLS_INTEGER;
  m map;
  k PLS_INTEGER;
  x NUMBER;
  y NUMBER;
BEGIN
  m(10) := 1;
  m(20) := 2;
  m(35) := 3;
  k := m.FIRST;
  WHILE k IS NOT NULL LOOP
    x := m.NEXT(k) - k;
    y := m(k);
    DBMS_OUTPUT.PUT_LINE(k || ':' || NVL(TO_CHAR(x), 'none') || ':' || y);
    k := m.NEXT(k);
  END LOOP;
  -- expect: 10:10:1
  -- expect: 20:15:2
  -- expect: 35:none:3
  k := m.PRIOR(m.FIRST);
  y := x;
  DBMS_OUTPUT.PUT_LINE(NVL(TO_CHAR(k), 'null') || ' ' || NVL(TO_CHAR(y), 'null')); -- expect: null null
  x := m(11);
END;
/
-- expect error: ORA-01403: no data found
-- expect error: ORA-06512: at line 24
