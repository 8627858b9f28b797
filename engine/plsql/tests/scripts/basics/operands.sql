SET SERVEROUTPUT ON
-- Operators read local variables where they are stored; a call on the right
-- that changes the variable on the left must not change what was read.
DECLARE
  x PLS_INTEGER := 5;
  y PLS_INTEGER;
  s VARCHAR2(20) := 'a';
  z PLS_INTEGER;
  FUNCTION bump RETURN PLS_INTEGER IS
  BEGIN
    x := 100;
    s := 'changed';
    RETURN 1;
  END;
BEGIN
  y := x + bump();
  DBMS_OUTPUT.PUT_LINE(y || ' ' || x); -- expect: 6 100
  x := 5;
  IF x < bump() + 10 THEN
    DBMS_OUTPUT.PUT_LINE('lt'); -- expect: lt
  END IF;
  s := 'a';
  DBMS_OUTPUT.PUT_LINE(s || bump() || s); -- expect: a1changed
  DBMS_OUTPUT.PUT_LINE(NVL(TO_CHAR(z + 1), 'null') || ' ' || CASE WHEN z < 2 THEN 'lt' ELSE 'not lt' END); -- expect: null not lt
  DBMS_OUTPUT.PUT_LINE('n=' || TO_CHAR(z) || '|' || TO_CHAR(1.50) || TO_CHAR('t') || TO_CHAR(-7)); -- expect: n=|1.5t-7
  DBMS_OUTPUT.PUT_LINE(MOD(7, -3) || ' ' || MOD(7, 0) || ' ' || MOD(-7, -3) || ' ' || (7 / 2) || ' ' || (-8 / 2)); -- expect: 1 7 -1 3.5 -4
  x := 2147483647;
  x := x - 1 + 1;
  DBMS_OUTPUT.PUT_LINE(x); -- expect: 2147483647
  x := x + 1;
END;
/
-- expect error: ORA-01426: numeric overflow
-- expect error: ORA-06512: at line 27
