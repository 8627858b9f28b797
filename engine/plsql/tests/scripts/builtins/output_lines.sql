SET SERVEROUTPUT ON
-- DBMS_OUTPUT's own line types take what GET_LINE and GET_LINES read back
-- from the buffer; the lines read are gone from it.
DECLARE
  buffered DBMS_OUTPUT.CHARARR;
  asVarray DBMS_OUTPUT.DBMSOUTPUT_LINESARRAY;
  line VARCHAR2(100);
  first VARCHAR2(100);
  status INTEGER;
  n INTEGER := 10;
BEGIN
  DBMS_OUTPUT.PUT_LINE('one');
  DBMS_OUTPUT.PUT_LINE('two');
  DBMS_OUTPUT.PUT_LINE('three');
  DBMS_OUTPUT.GET_LINE(line, status);
  DBMS_OUTPUT.GET_LINES(buffered, n);
  first := line || ' ' || status || ' ' || n || ' ' || buffered(1) || ' ' || buffered(buffered.LAST);
  DBMS_OUTPUT.GET_LINE(line, status);
  DBMS_OUTPUT.PUT_LINE('a');
  DBMS_OUTPUT.PUT_LINE('b');
  n := 5;
  DBMS_OUTPUT.GET_LINES(asVarray, n);
  asVarray.EXTEND;
  asVarray(asVarray.LAST) := 'c';
  DBMS_OUTPUT.PUT_LINE(first); -- expect: one 0 2 two three
  DBMS_OUTPUT.PUT_LINE(status || ' ' || n || ' ' || asVarray.COUNT || ' ' || asVarray(1) || asVarray(2) || asVarray(3)); -- expect: 1 2 3 abc
END;
/
