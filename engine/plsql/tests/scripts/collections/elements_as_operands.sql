SET SERVEROUTPUT ON
-- Elements of a local associative array are read where they are stored by
-- arithmetic and comparisons: a missing element still raises, a NULL one
-- still gives NULL, and a call on the right that changes the array does not
-- change what the left side read.
DECLARE
  TYPE int_map IS TABLE OF PLS_INTEGER INDEX BY PLS_INTEGER;
  m int_map;
  k PLS_INTEGER := 1;
  s NUMBER := 0;
  FUNCTION wipe RETURN PLS_INTEGER IS
  BEGIN
    m.DELETE;
    FOR i IN 1 .. 100 LOOP
      m(i) := -i;  -- moves the storage the left side was read from
    END LOOP;
    RETURN 1;
  END;
BEGIN
  FOR i IN 1 .. 3 LOOP
    m(i) := i * 10;
  END LOOP;
  m(5) := NULL;
  s := s + m(k) * 2 + m(3);
  DBMS_OUTPUT.PUT_LINE(s); -- expect: 50
  IF m(2) > m(k) AND m(k + 1) = 20 THEN
    DBMS_OUTPUT.PUT_LINE('compared'); -- expect: compared
  END IF;
  k := 5;
  s := s + m(k);
  DBMS_OUTPUT.PUT_LINE(NVL(TO_CHAR(s), 'null')); -- expect: null
  s := m(2) + wipe();
  DBMS_OUTPUT.PUT_LINE(s || ' ' || m(2)); -- expect: 21 -2
  k := 1000;
  s := 1 + m(k);
EXCEPTION
  WHEN NO_DATA_FOUND THEN DBMS_OUTPUT.PUT_LINE('missing ' || k); -- expect: missing 1000
END;
/
