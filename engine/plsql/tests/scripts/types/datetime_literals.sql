SET SERVEROUTPUT ON
-- DATE and TIMESTAMP literals are constants of their types; a literal that
-- is no date is a compile error at the literal. EXTRACT takes its fields.
DECLARE
  d DATE := DATE '2024-02-29';
  t TIMESTAMP := TIMESTAMP '2024-02-29 13:45:07.25';
BEGIN
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d + 1, 'YYYY-MM-DD')); -- expect: 2024-03-01
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(t, 'HH24:MI:SS.FF2')); -- expect: 13:45:07.25
  IF d = DATE '2024-2-29' THEN
    DBMS_OUTPUT.PUT_LINE('same day'); -- expect: same day
  END IF;
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(TIMESTAMP '2000-01-01 00:00:00', 'YYYY')); -- expect: 2000
  DBMS_OUTPUT.PUT_LINE(EXTRACT(YEAR FROM d) || '-' || (EXTRACT(MONTH FROM d) + 1) || ' ' || EXTRACT(SECOND FROM t)); -- expect: 2024-3 7.25
END;
/
DECLARE
  d DATE := DATE '2024-02-30';
BEGIN
  NULL;
END;
/
-- expect error: ORA-06550: line 2, column 18:
-- expect error: PLS-00166: bad format for date, time, timestamp or interval literal
-- expect error: ORA-06550: line 2, column 3:
-- expect error: PL/SQL: Item ignored
